# Lodestride: `make play` runs the game, `make test` runs every test.
#
#   make test           native build in build/, every test with CTest (one line per test
#                       program, the failing tests' output in full), a check that `make sim`'s
#                       stdout is its JSON report alone, every fuzz target once over its corpus
#                       and regression inputs (when clang++-14 and its libFuzzer are installed),
#                       then the smoke program, natively and
#                       (when em++ is installed) as WebAssembly under node, with both outputs
#                       compared line by line, and a 20-minute sim of seed 7 in both builds with
#                       the two reports compared field by field; VERBOSE=1 shows every build and
#                       ctest line
#   make test-sanitize  the same suite under AddressSanitizer and UndefinedBehaviorSanitizer
#                       (each test program stops at its first report; ctest runs the others)
#   make wasm           the core, the smoke program and the sim command (lodestride_wasm_sim)
#                       built with emscripten in build-wasm/
#   make web            the browser game: the core's module (build-wasm/, CONTENT packed in)
#                       copied to web/src/wasm/, CONTENT's sounds to web/public/sounds/ (the
#                       page fetches the encoding it plays), then the page built by Vite into
#                       web/dist/
#   make play           builds the web game and serves web/dist, compressed, on
#                       http://127.0.0.1:PORT (8080); LAN=1 serves every network interface
#                       and prints the addresses a phone on the same network opens
#   make test-web       the browser tests (web/tests) on web/dist in headless chromium, then
#                       Lighthouse's mobile audit of the page as `make play` serves it
#   make web-report     writes the figures of the last browser test run (web/test-results/
#                       figures.json) into README.md's "In the browser" subsection
#   make web-bench      the browser speed suite alone: the page's JavaScript per frame beside a
#                       plain three.js page of its boxes, then on a CPU slowed four times; prints
#                       its figures and keeps none (make test-web runs it too, for the README)
#   make sim            the autoplay bot plays MINUTES game minutes (default 20) with SEED,
#                       progress and build lines on stderr, only the report on stdout;
#                       SIM_ARGS for more flags
#   make soak           the bot plays SOAK_MINUTES game minutes (default 600: ten game hours)
#                       with a sample a minute; prints resident memory after 1 and 10 game hours,
#                       the pools' copies against their largest live sets, and the frame cost
#   make kill-test      KILLS sims (default 100) from one save folder, each killed with SIGKILL
#                       at a random moment; after each the store must load with no progress lost
#   make fuzz           every libFuzzer target of fuzz/ (saves, save codes, sheets, economy.json,
#                       PNG diagrams, terrain, stack and idle-miner texts, the whole game from a
#                       fuzzed save) built by clang in build-fuzz/ and fuzzed FUZZ_SECONDS
#                       (default 60) each, four at a time; new inputs go to build-fuzz/, never
#                       into the tree
#   make fuzz-report    every target fuzzed for FUZZ_RUNS inputs (a million; the whole game a
#                       hundredth), its figures written into README.md's "Fuzzing" section
#   make bench          every benchmark program in bench/, built in build/, with its results
#   make bench-report   runs every benchmark program (medians of three) and writes the
#                       figures table of README.md's "Benchmarks" section
#   make clean          removes the build folders this Makefile makes and the built page
#
# Every build first checks the packages it needs (scripts/setup.sh). Builds are incremental:
# with nothing changed, `make test` only re-runs the tests. `make test` runs the browser tests
# too, unless emscripten or chromium is left out (LODESTRIDE_SKIP_WASM=1, LODESTRIDE_SKIP_BROWSER=1),
# and the fuzz replay unless clang is (LODESTRIDE_SKIP_FUZZ=1).

JOBS    := $(shell nproc)
CONTENT := content
PORT    := 8080
MINUTES := 20
SEED    := 20261222

# emscripten's JS optimizer is a node program that needs Debian's acorn module.
export NODE_PATH := /usr/share/nodejs

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLODESTRIDE_WARNINGS_AS_ERRORS=ON
SANITIZE_FLAGS := -DLODESTRIDE_SANITIZE=ON -DLODESTRIDE_BUILD_BENCH=OFF
# The fuzz build: Debian's clang (CXX, so a later configure never asks for another compiler,
# which would make CMake start the folder over without these options), libFuzzer and both
# sanitizers, the fuzz targets only.
FUZZ_FLAGS := -DLODESTRIDE_FUZZ=ON -DLODESTRIDE_BUILD_TESTS=OFF -DLODESTRIDE_BUILD_BENCH=OFF
FUZZ_SECONDS := 60
FUZZ_RUNS    := 1000000
# A sanitizer report stops the test that made it, leaks included.
SANITIZE_ENV := ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# $(call configure,FOLDER,EXTRA FLAGS), showing only cmake's warnings and errors. Re-running it on
# a configured folder takes a fraction of a second and keeps the folder's options these ones.
configure = cmake -S . -B $(1) $(CMAKE_FLAGS) $(2) > /dev/null

NATIVE_SMOKE := build/app/lodestride_smoke
WASM_SMOKE   := build-wasm/app/lodestride_wasm_smoke.js
WASM_SIM     := build-wasm/app/lodestride_wasm_sim.js
# The page's module: lodestride.mjs, its .wasm and the packed content (.data).
WEB_MODULE   := $(addprefix build-wasm/app/lodestride.,mjs wasm data)
# Stands for web/node_modules as installed from the current package files.
WEB_DEPS     := web/node_modules/.lodestride-installed

SKIP_WASM    = [ "$${LODESTRIDE_SKIP_WASM:-0}" = 1 ] || ! command -v em++ > /dev/null
SKIP_BROWSER = $(SKIP_WASM) || [ "$${LODESTRIDE_SKIP_BROWSER:-0}" = 1 ] || ! command -v chromium > /dev/null
SKIP_FUZZ    = [ "$${LODESTRIDE_SKIP_FUZZ:-0}" = 1 ] || ! command -v clang++-14 > /dev/null || \
               [ ! -f "$$(clang++-14 -print-file-name=libclang_rt.fuzzer-$$(uname -m).a)" ]

.NOTPARALLEL:
.PHONY: setup native test test-sanitize test-web web-report web-bench wasm wasm-configure wasm-smoke web play sim soak \
        kill-test fuzz-build fuzz fuzz-report bench bench-report clean

setup:
	@scripts/setup.sh

# The build's progress lines show only when it fails, or with VERBOSE=1.
native: setup
	@$(call configure,build)
	@scripts/quiet_build.sh cmake --build build -j $(JOBS)

# make test's steps print their results, not their commands or build lines (VERBOSE=1 does):
# each build runs quietly first, then `-o` keeps the step that reports from building it again.
QUIET_MAKE := $(MAKE) --no-print-directory $(if $(filter 1,$(VERBOSE)),,-s)
# npm's own banner over the browser tests' lines.
QUIET_NPM  := $(if $(filter 1,$(VERBOSE)),,npm_config_loglevel=silent)

test: native
	@scripts/run_tests.sh build $(JOBS)
	@scripts/check_sim_report.sh $(CONTENT)
	@if $(SKIP_FUZZ); then \
	  echo "fuzz replay skipped (no clang++-14 with its libFuzzer, or LODESTRIDE_SKIP_FUZZ=1)"; \
	else \
	  scripts/quiet_build.sh $(QUIET_MAKE) fuzz-build && scripts/fuzz.sh replay build-fuzz; \
	fi
	@if $(SKIP_WASM); then \
	  scripts/run_smoke.sh build/smoke.txt $(NATIVE_SMOKE) $(CONTENT); \
	  echo "WebAssembly smoke skipped (no em++, or LODESTRIDE_SKIP_WASM=1)"; \
	  echo "native and WebAssembly sim comparison skipped (no em++, or LODESTRIDE_SKIP_WASM=1)"; \
	else \
	  scripts/quiet_build.sh $(QUIET_MAKE) wasm && $(QUIET_MAKE) -o native -o wasm wasm-smoke; \
	fi
	@if $(SKIP_BROWSER); then \
	  echo "browser tests skipped (no em++ or chromium, or LODESTRIDE_SKIP_WASM/LODESTRIDE_SKIP_BROWSER=1)"; \
	else \
	  scripts/quiet_build.sh $(QUIET_MAKE) web && $(QUIET_NPM) $(QUIET_MAKE) -o web test-web; \
	fi

test-sanitize: setup
	@$(call configure,build-sanitize,$(SANITIZE_FLAGS))
	@scripts/quiet_build.sh cmake --build build-sanitize -j $(JOBS)
	@$(SANITIZE_ENV) scripts/run_tests.sh build-sanitize $(JOBS)
	@$(SANITIZE_ENV) scripts/run_smoke.sh build-sanitize/smoke.txt \
	  build-sanitize/app/lodestride_smoke $(CONTENT)

# The web module packs CONTENT; the folder is handed to CMake as an absolute path.
wasm-configure: setup
	@if $(SKIP_WASM); then \
	  echo "the WebAssembly build needs emscripten (scripts/setup.sh installs it; LODESTRIDE_SKIP_WASM=1 leaves it out)" >&2; \
	  exit 1; \
	fi
	@emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DLODESTRIDE_WARNINGS_AS_ERRORS=ON -DLODESTRIDE_WEB_CONTENT=$(abspath $(CONTENT)) > /dev/null

wasm: wasm-configure
	cmake --build build-wasm -j $(JOBS) --target lodestride_core lodestride_wasm_smoke lodestride_wasm_sim

# Same program, same content, both builds: every line must match.
wasm-smoke: native wasm
	scripts/run_smoke.sh build/smoke.txt $(NATIVE_SMOKE) $(CONTENT)
	scripts/run_smoke.sh build-wasm/smoke.txt node $(WASM_SMOKE) $(CONTENT)
	@diff -u --label native --label webassembly build/smoke.txt build-wasm/smoke.txt \
	  || { echo "native and WebAssembly smoke outputs differ (see above)"; exit 1; }
	@echo "native and WebAssembly smoke outputs agree, line for line ($$(wc -l < build/smoke.txt) lines)"
	@scripts/compare_sim_builds.sh build/lodestride $(WASM_SIM) $(CONTENT) build-wasm/sim-compare

# npm ci when web/node_modules is missing or older than the package files (npm install while
# there is no lock yet).
$(WEB_DEPS): web/package.json $(wildcard web/package-lock.json)
	cd web && if [ -f package-lock.json ]; then npm ci; else npm install; fi
	@touch $@

# $(call dist_kb,FIND TESTS): the kilobytes of the files of web/dist that FIND TESTS pick.
dist_kb = $$(find web/dist -type f $(1) -printf '%s\n' | awk '{ total += $$1 } END { printf "%.0f", total / 1000 }')

web: wasm-configure $(WEB_DEPS)
	cmake --build build-wasm -j $(JOBS) --target lodestride_web
	@mkdir -p web/src/wasm
	cp $(WEB_MODULE) web/src/wasm/
	@rm -rf web/public/sounds
	@if [ -d $(CONTENT)/sounds ]; then mkdir -p web/public && cp -R $(CONTENT)/sounds web/public/sounds; fi
	cd web && npx vite build --logLevel warn
	@echo "web game built in web/dist: $(call dist_kb,! -name '*.br' ! -name '*.gz') KB, $(call dist_kb,-name '*.br') KB as sent with brotli"

# Serves the built page, each file brotli or gzip as written at build time, to this machine
# only; LAN=1 also to the phones on the same network (serve.mjs prints their addresses).
ifneq ($(filter-out 0 1,$(LAN)),)
$(error LAN=$(LAN) is not understood: LAN=1 serves the game on every network interface, without it only on 127.0.0.1)
endif
play: web
	cd web && node serve.mjs --port $(PORT)$(if $(filter 1,$(LAN)), --lan)

test-web: web
	cd web && npm test

web-bench: web
	cd web && node bench/run.mjs

# Measures nothing: it reads what the last `make test-web` wrote.
web-report:
	node web/tests/web_report.mjs

# make sim MINUTES=5 SEED=7 SIM_ARGS="--fresh --report json" > report.json: only the report goes
# to stdout; the build's lines and the sim's progress go to stderr.
sim: setup
	@$(call configure,build)
	@cmake --build build -j $(JOBS) --target lodestride >&2
	@build/lodestride sim --content $(CONTENT) --minutes $(MINUTES) --seed $(SEED) $(SIM_ARGS)

# Ten game hours from a fresh save in build/soak/; the report with its samples stays in
# build/soak/report.json, the summary goes to stdout and into README.md ("Soak and kill test").
SOAK_MINUTES := 600
soak: native
	@mkdir -p build/soak
	@build/lodestride sim --content $(CONTENT) --minutes $(SOAK_MINUTES) --seed $(SEED) --fresh \
	  --samples --report json --save-dir build/soak/saves > build/soak/report.json 2> build/soak/progress.log \
	  || { tail -n 5 build/soak/progress.log; exit 1; }
	@node scripts/soak_summary.mjs build/soak/report.json > build/soak/summary.txt; status=$$?; \
	  cat build/soak/summary.txt; \
	  node scripts/readme_section.mjs README.md soak "make soak" < build/soak/summary.txt && exit $$status

# Sims killed at random moments, all from one save folder, build/kill-test/; what it prints goes
# into README.md too.
KILLS := 100
kill-test: native
	@mkdir -p build
	@scripts/sim_kill_test.sh build/lodestride $(CONTENT) build/kill-test $(KILLS) > build/kill-test.txt; status=$$?; \
	  cat build/kill-test.txt; \
	  node scripts/readme_section.mjs README.md kill-test "make kill-test" < build/kill-test.txt && exit $$status

# The fuzz targets, built by clang under AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz-build: setup
	@if $(SKIP_FUZZ); then \
	  echo "the fuzz build needs clang++-14 and its libFuzzer (scripts/setup.sh installs them)" >&2; \
	  exit 1; \
	fi
	@CXX=clang++-14 $(call configure,build-fuzz,$(FUZZ_FLAGS))
	@scripts/quiet_build.sh cmake --build build-fuzz -j $(JOBS)

# make fuzz FUZZ_SECONDS=600: each target fuzzed that long, from its corpus (fuzz/corpus/) and
# regression inputs (fuzz/regressions/); a fault's input is kept in build-fuzz/fuzz-faults/.
fuzz: fuzz-build
	@scripts/fuzz.sh run build-fuzz $(FUZZ_SECONDS)

# FUZZ_RUNS inputs a target; what it printed goes into README.md ("Fuzzing").
fuzz-report: fuzz-build
	@scripts/fuzz.sh run build-fuzz --runs $(FUZZ_RUNS) > build-fuzz/fuzz-report.txt; status=$$?; \
	  cat build-fuzz/fuzz-report.txt; \
	  node scripts/readme_section.mjs README.md fuzz "make fuzz-report" < build-fuzz/fuzz-report.txt && exit $$status

# Extra arguments for every program: make bench BENCH_ARGS=--benchmark_filter=Pool
bench: native
	@for program in build/bench/*; do \
	  if [ -f "$$program" ] && [ -x "$$program" ]; then \
	    echo "== $$program"; "$$program" $(BENCH_ARGS) || exit 1; \
	  fi; \
	done

# Every benchmark program, three repetitions each; the medians replace README.md's figures table.
bench-report: native
	@node scripts/bench_report.mjs --bench-dir build/bench --readme README.md

clean:
	rm -rf build build-sanitize build-wasm build-fuzz web/src/wasm web/public/sounds web/dist
