# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 4)
DEMO  ?= demo
# The demo's system password (four characters), as the README tells it.
DEMO_CLAVE ?= 1234

.PHONY: all deps build test run clean fuzz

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

# The fuzz targets built with clang, libFuzzer and the sanitizers in
# $(FUZZ_BUILD), each run for FUZZ_SECONDS on a copy of its kept corpus
# (new inputs it finds go to $(FUZZ_BUILD)/corpus, crashes to
# $(FUZZ_BUILD)/crashes).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz:
	@./scripts/install-deps fuzz
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCOMPRAS_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@mkdir -p $(FUZZ_BUILD)/crashes
	@for src in fuzz/*_fuzz.cc; do \
	  name=$$(basename $$src .cc); short=$${name%_fuzz}; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$short; cp -n fuzz/corpus/$$short/* $(FUZZ_BUILD)/corpus/$$short/; \
	  echo "== $$short"; \
	  $(FUZZ_BUILD)/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$short- $(FUZZ_BUILD)/corpus/$$short || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
