# Thin wrappers over scripts/ and cmake. Every target installs what is missing first.
MAKEFLAGS += --no-print-directory
.PHONY: all setup build build-native build-windows test run demo bench screens clean

JOBS ?= $(shell nproc)
NATIVE := build/native
WINDOWS := build/windows

all: build

setup:
	@bash scripts/setup

build-native: setup
	@cmake -S . -B $(NATIVE) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(NATIVE) -j$(JOBS)

build-windows: setup
	@cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(WINDOWS) -j$(JOBS)

build: build-native build-windows

test: build
	@bash scripts/test

run: build-windows
	@bash scripts/run

demo: build-windows
	@bash scripts/demo

bench: build
	@bash scripts/bench

screens: build-windows
	@bash scripts/screens

clean:
	rm -rf $(NATIVE) $(WINDOWS) build/wineprefix build/wineprefix-144 build/demo build/screens
