# Front door: `make run` plays the game, `make test` builds from scratch and runs every test.
JOBS ?= $(shell nproc)

.PHONY: run test bench build debug setup clean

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

bench: build
	@tools/bench

clean:
	rm -rf build
