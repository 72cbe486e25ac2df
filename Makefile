# The two commands of the README, plus a sanitizer run. Each installs what is missing first.
BUILD ?= build
SAN_BUILD ?= build-sanitize
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# make serve: where the site listens (HOST=0.0.0.0 lets a phone on the same network in).
HOST ?= 127.0.0.1
PORT ?= 8080

.PHONY: deps configure build test test-sanitize play bench bench-programs format clean web serve web-test-driver bench-web

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DTILEFALL_WEB_SITE=$(CURDIR)/$(WEB_BUILD)/site $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test through CTest (the web build's in a headless browser too), then the same tests under
# AddressSanitizer and UBSan.
test: build web web-test-driver
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-sanitize

# The browser test's driver: puppeteer-core, which drives the machine's own Chromium.
web-test-driver: deps
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DTILEFALL_SANITIZE=ON -DTILEFALL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The game in a window (only the game is built); extra flags through ARGS, e.g.
# make play ARGS="--window 720x1280".
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target tilefall
	./$(BUILD)/tilefall $(ARGS)

# The game for the browser: the libraries from Debian's sources (built once, cached outside the
# clone by scripts/web-deps), then the program and the site in $(WEB_BUILD)/site.
web: export NODE_PATH = /usr/share/nodejs
web: deps
	prefix=$$(./scripts/web-deps) && \
	emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTILEFALL_WEB_PREFIX=$$prefix
	cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	node app/web/serve.mjs $(WEB_BUILD)/site --host $(HOST) --port $(PORT)

# The performance table: every figure of the game's speed and memory, on two cores (CORES, 0,1 by
# default), RUNS runs of each; BEFORE=DIR measures a second build in turn with this one, for a change's
# ratio.
CORES ?= 0,1
RUNS ?= 3
bench: build
	./scripts/bench-table --build $(BUILD) --cores $(CORES) --runs $(RUNS) $(if $(BEFORE),--before $(BEFORE))

# Every Google Benchmark program of bench/, each on its own.
bench-programs: build
	for b in $(BUILD)/bench_*; do $$b; done

# The web build's figures beside the desktop program's, on the same two cores.
bench-web: build web web-test-driver
	SITE=$(CURDIR)/$(WEB_BUILD)/site GAME=$(CURDIR)/$(BUILD)/tilefall taskset -c $(CORES) node tests/web/measure.mjs

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WEB_BUILD)

# ---- Fuzzing: the save-value loader, the level files, the skin catalogue, the input scripts --------
# The regular build makes the libFuzzer targets in $(BUILD)/fuzz with clang, and `make test` runs each
# briefly; `make fuzz` runs each for FUZZ_SECONDS, keeping what it finds in $(BUILD)/fuzz/corpus.
FUZZ_SECONDS ?= 300
FUZZERS := save-values level-files skin-catalogues input-scripts
.PHONY: fuzz $(addprefix fuzz-,$(FUZZERS))
fuzz: $(addprefix fuzz-,$(FUZZERS))
# fuzz-level-files runs build/fuzz/fuzz_level_files over tests/fuzz/level-files, and so on.
$(addprefix fuzz-,$(FUZZERS)): fuzz-%: build
	mkdir -p $(BUILD)/fuzz/corpus/$*
	$(BUILD)/fuzz/fuzz_$(subst -,_,$*) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=$(BUILD)/fuzz/$*- $(BUILD)/fuzz/corpus/$* tests/fuzz/$*
# ---- end of fuzzing --------------------------------------------------------------------------------
