# Front door: `make run` plays the game, `make test` builds from scratch and runs every test.
JOBS ?= $(shell nproc)

.PHONY: run test bench fuzz build debug setup clean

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

test: debug
	@ctest --preset debug -j $(JOBS)
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

bench: build
	@tools/bench

# Each fuzz target for FUZZ_SECONDS seconds (clang with libFuzzer; see tools/fuzz).
FUZZ_SECONDS ?= 10
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) tools/fuzz

clean:
	rm -rf build
