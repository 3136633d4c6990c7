# Lodestride: `make play` runs the game, `make test` runs every test.
#
#   make test           native build in build/, every test with CTest, then the smoke program,
#                       natively and (when em++ is installed) as WebAssembly under node, with
#                       both outputs compared line by line
#   make test-sanitize  the same suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   make wasm           the core and the smoke program built with emscripten in build-wasm/
#   make play           the game on the shipped content (for now a short headless sim: the
#                       autoplay bot plays PLAY_MINUTES game minutes, saves in saves/play)
#   make sim            the autoplay bot plays MINUTES game minutes (default 20) with SEED,
#                       progress on stderr, the report on stdout; SIM_ARGS for more flags
#   make bench          every benchmark program in bench/, built in build/, with its results
#   make clean          removes the build folders this Makefile makes
#
# Every build first checks the packages it needs (scripts/setup.sh). Builds are incremental:
# with nothing changed, `make test` only re-runs the tests.

JOBS    := $(shell nproc)
CONTENT := content
PLAY_MINUTES := 2
MINUTES := 20
SEED    := 20261222

# emscripten's JS optimizer is a node program that needs Debian's acorn module.
export NODE_PATH := /usr/share/nodejs

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLODESTRIDE_WARNINGS_AS_ERRORS=ON
SANITIZE_FLAGS := -DLODESTRIDE_SANITIZE=ON -DLODESTRIDE_BUILD_BENCH=OFF
# A sanitizer report stops the test that made it, leaks included.
SANITIZE_ENV := ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# $(call configure,FOLDER,EXTRA FLAGS), showing only cmake's warnings and errors. Re-running it on
# a configured folder takes a fraction of a second and keeps the folder's options these ones.
configure = cmake -S . -B $(1) $(CMAKE_FLAGS) $(2) > /dev/null

NATIVE_SMOKE := build/app/lodestride_smoke
WASM_SMOKE   := build-wasm/app/lodestride_wasm_smoke.js

.NOTPARALLEL:
.PHONY: setup native test test-sanitize wasm wasm-smoke play sim bench clean

setup:
	@scripts/setup.sh

native: setup
	@$(call configure,build)
	cmake --build build -j $(JOBS)

test: native
	ctest --test-dir build --output-on-failure -j $(JOBS)
	@if [ "$${LODESTRIDE_SKIP_WASM:-0}" != 1 ] && command -v em++ > /dev/null; then \
	  $(MAKE) --no-print-directory wasm-smoke; \
	else \
	  scripts/run_smoke.sh build/smoke.txt $(NATIVE_SMOKE) $(CONTENT); \
	  echo "WebAssembly smoke skipped (no em++, or LODESTRIDE_SKIP_WASM=1)"; \
	fi

test-sanitize: setup
	@$(call configure,build-sanitize,$(SANITIZE_FLAGS))
	cmake --build build-sanitize -j $(JOBS)
	$(SANITIZE_ENV) ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)
	$(SANITIZE_ENV) scripts/run_smoke.sh build-sanitize/smoke.txt \
	  build-sanitize/app/lodestride_smoke $(CONTENT)

wasm: setup
	@emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DLODESTRIDE_WARNINGS_AS_ERRORS=ON > /dev/null
	cmake --build build-wasm -j $(JOBS) --target lodestride_core lodestride_wasm_smoke

# Same program, same content, both builds: every line must match.
wasm-smoke: native wasm
	scripts/run_smoke.sh build/smoke.txt $(NATIVE_SMOKE) $(CONTENT)
	scripts/run_smoke.sh build-wasm/smoke.txt node $(WASM_SMOKE) $(CONTENT)
	@diff -u --label native --label webassembly build/smoke.txt build-wasm/smoke.txt \
	  || { echo "native and WebAssembly smoke outputs differ (see above)"; exit 1; }
	@echo "native and WebAssembly smoke outputs agree, line for line ($$(wc -l < build/smoke.txt) lines)"

play: setup
	@$(call configure,build)
	cmake --build build -j $(JOBS) --target lodestride
	build/lodestride sim --content $(CONTENT) --minutes $(PLAY_MINUTES) --save-dir saves/play

# make sim MINUTES=5 SEED=7 SIM_ARGS="--fresh --report json"
sim: setup
	@$(call configure,build)
	cmake --build build -j $(JOBS) --target lodestride
	build/lodestride sim --content $(CONTENT) --minutes $(MINUTES) --seed $(SEED) $(SIM_ARGS)

# Extra arguments for every program: make bench BENCH_ARGS=--benchmark_filter=Pool
bench: native
	@for program in build/bench/*; do \
	  if [ -f "$$program" ] && [ -x "$$program" ]; then \
	    echo "== $$program"; "$$program" $(BENCH_ARGS) || exit 1; \
	  fi; \
	done

clean:
	rm -rf build build-sanitize build-wasm
