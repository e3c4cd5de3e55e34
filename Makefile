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

run: build
	@[ -d $(DEMO) ] || $(BUILD)/app/compras demo $(DEMO) --clave $(DEMO_CLAVE)
	$(BUILD)/app/compras -C $(DEMO)

clean:
	rm -rf $(BUILD)
