# Front door: `make run` plays the game, `make test` builds from scratch and runs every test.
JOBS ?= $(shell nproc)

.PHONY: run test bench fuzz soak monkey build debug web package setup clean format

setup:
	@tools/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@build/release/teller-rush $(ARGS)

debug: setup
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

# The browser build: the page build/web/index.html and the game beside it.
web: setup
	@[ -f build/web/build.ninja ] || cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)
	@echo "make web: open build/web/index.html through a local server, e.g. python3 -m http.server -d build/web 8080"

# The packages of a release build, in build/package: the Debian package (and lintian's
# findings on it), the same tree as a .tar.gz, and the web bundle as a .zip.
package: build web
	@rm -rf build/package
	@tools/package/package deb build/release build/package
	@tools/package/package tar build/release build/package
	@tools/package/package web build/web build/package build/release
	@echo "lintian:"; sed 's/^/  /' build/package/lintian.txt

test: debug web
	@ctest --preset debug -j $(JOBS)
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

bench: build web
	@tools/bench

# The whole game three times in one process under the sanitizers, memory kept flat. The
# sanitizer's quarantine of freed blocks is kept small, so that the peak is the game's own.
soak: debug
	@ASAN_OPTIONS=quarantine_size_mb=1 build/debug/tr-soak --rounds 3

# The random player in the release build: MONKEY_SESSIONS sessions from MONKEY_SEED, MONKEY_JOBS
# side by side; the first break of each check is shrunk into build/monkey-failures/.
MONKEY_SESSIONS ?= 2000
MONKEY_SEED ?= 1
MONKEY_JOBS ?= 6
monkey: build
	@build/release/teller-rush --headless --monkey $(MONKEY_SESSIONS) --seed $(MONKEY_SEED) --jobs $(MONKEY_JOBS) \
		--record-failures build/monkey-failures
	@echo "monkey: the planted faults, each to be caught within the default round:"
	@ctest --test-dir build/release -R MonkeyPlanted -j $(MONKEY_JOBS) --output-on-failure

# Each fuzz target for FUZZ_SECONDS seconds (clang with libFuzzer; see tools/fuzz).
FUZZ_SECONDS ?= 10
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) tools/fuzz

# Lays out every C++ file of the tree as .clang-format says (clang-format 14).
format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
