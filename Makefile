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

# The demo company is made once, in $(DEMO), by `compras demo` when this build
# has that command; until then the installation notice runs in an empty
# installation of its own (not $(DEMO), which the demo will fill).
run: build
	@if $(COMPRAS) --ayuda | grep -q '^  compras demo '; then \
	  [ -d $(DEMO) ] || $(COMPRAS) demo $(DEMO) --clave $(DEMO_CLAVE) || exit 1; \
	  $(COMPRAS) -C $(DEMO); \
	else \
	  echo "Esta versión aún no trae la compañía de demostración: se muestra el aviso de instalación."; \
	  mkdir -p $(BUILD)/sin-demo && $(COMPRAS) -C $(BUILD)/sin-demo; \
	fi

clean:
	rm -rf $(BUILD)
