# Top-level entry points: each target installs missing packages, configures and builds as needed.
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SEED ?=
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps play test sanitize bench shots fuzz soak memcheck clean format web serve-web test-web \
  install-check check-source

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/setup-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

play: all
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$SDL_VIDEODRIVER" ]; then \
	  echo "make play: no display found; run headless instead: '$(BUILD)/firelane sim SCRIPT' or '$(BUILD)/firelane shot --out FILE.png'"; \
	else \
	  $(BUILD)/firelane play $(ARGS); \
	fi

test: all
	cd $(BUILD) && SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFIRELANE_SANITIZE=ON -DFIRELANE_WITH_SDL=OFF $(CMAKE_FLAGS)

sanitize: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

$(BENCH_BUILD)/build.ninja: | deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFIRELANE_BENCH=ON $(CMAKE_FLAGS)

# Benchmarks against their budgets, then the whole-process comparison; both go into docs/performance.md.
bench: $(BENCH_BUILD)/build.ninja
	@scripts/setup-deps bench
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	scripts/run-bench $(BENCH_BUILD)

$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFIRELANE_FUZZ=ON -DFIRELANE_WITH_SDL=OFF $(CMAKE_FLAGS)

# Each fuzzer runs FUZZ_SECONDS on a copy of its seed corpus (FUZZ_SEED fixes libFuzzer's seed);
# findings land in tests/fuzz/findings/.
fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_SEED)

SOAK_EVENTS ?= 1000000
SOAK_SEED ?= 1
# One long monkey run under AddressSanitizer and UndefinedBehaviorSanitizer.
soak: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target firelane
	SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
	  $(ASAN_BUILD)/firelane sim --monkey $(SOAK_EVENTS) --seed $(SOAK_SEED)

# The whole headless playthrough (every stage, the reward scenes) under valgrind memcheck.
memcheck: all
	@command -v valgrind >/dev/null || scripts/setup-deps bench
	SDL_AUDIODRIVER=dummy valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
	  $(BUILD)/firelane sim tests/scenarios/playthrough.sim

# Every picture in English and Japanese at 540 x 960 and 1080 x 1920: docs/shots/NAME.png (English,
# 540 x 960, the README's), docs/shots/ja/, docs/shots/1080x1920/ and docs/shots/1080x1920/ja/.
SHOT_STAGES = stage01_drag stage01 stage01_spray stage01_clear stage03_failed stage05 stage11 stage11_tap stage11_select
shots: all
	@set -e; for size in 540x960 1080x1920; do for lang in en ja; do \
	  dir=docs/shots; [ $$size = 540x960 ] || dir=$$dir/$$size; [ $$lang = en ] || dir=$$dir/ja; mkdir -p $$dir; \
	  shot="env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen $(BUILD)/firelane shot --size $$size --lang $$lang"; \
	  $$shot --frames 40 --out $$dir/game_main.png; \
	  $$shot --script tools/front/shots/progress.sim --out $$dir/ProgressResult.png; \
	  $$shot --script tools/front/shots/roulette.sim --out $$dir/StarRoulette.png; \
	  $$shot --script tools/front/shots/collection.sim --out $$dir/ItemCollection.png; \
	  for script in $(SHOT_STAGES); do \
	    stage=$$(echo $$script | sed 's/^stage0*\([0-9]*\).*/\1/'); \
	    $$shot --stage $$stage --script tools/front/shots/$$script.sim --out $$dir/$$script.png; \
	  done; \
	done; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

# The layering rules, the format and clang-tidy over the desktop build's sources.
check-source: $(BUILD)/build.ninja
	scripts/check-source

# Builds a copy of the sources play-only, installs it into a temporary prefix, packages a .deb, deletes
# the build and plays from the prefix and from the unpacked package.
install-check: | deps
	scripts/test-install

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)

# The browser build: build-web/site/ is a static folder any web server can host.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web: all
	WEB_BUILD=$(WEB_BUILD) DESKTOP_BUILD=$(BUILD) JOBS=$(JOBS) scripts/build-web

# Serves the site on this machine only, as the tests and the benchmark serve it (gzip, cross-origin
# isolated); open http://127.0.0.1:$(WEB_PORT)/ in a desktop browser.
serve-web: web
	node tests/web/server.mjs $(WEB_BUILD)/site $(WEB_PORT)

# The site in headless Chromium: first frame, touch play, saves across reloads, phone and tablet sizes.
test-web: web all
	WEB_BUILD=$(WEB_BUILD) BUILD=$(BUILD) tests/web/run
