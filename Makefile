# Front door: `make run` plays the game, `make test` builds from scratch and runs every test.
JOBS ?= $(shell nproc)

.PHONY: run test bench fuzz soak build debug web package setup clean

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

# Each fuzz target for FUZZ_SECONDS seconds (clang with libFuzzer; see tools/fuzz).
FUZZ_SECONDS ?= 10
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) tools/fuzz

clean:
	rm -rf build
