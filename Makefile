# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 4)
DEMO  ?= demo
# The demo's system password (four characters), as the README tells it.
DEMO_CLAVE ?= 1234

.PHONY: all deps build test run clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

COMPRAS = $(BUILD)/app/compras

# The demo company is made once, in $(DEMO), by `compras demo` (when $(DEMO)
# holds no installation yet); then the sign-on starts there.
run: build
	@[ -f $(DEMO)/ZORBAL.ALM ] || $(COMPRAS) demo $(DEMO) --clave $(DEMO_CLAVE)
	@$(COMPRAS) -C $(DEMO)

clean:
	rm -rf $(BUILD)
