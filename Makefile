# Thin wrappers over scripts/ and cmake. Every target installs what is missing first.
MAKEFLAGS += --no-print-directory
.PHONY: all setup build build-native build-windows test run demo bench screens service dist clean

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

# The release: the portable zip, the per-user MSI and their SHA-256 in build/dist.
dist: setup
	@bash scripts/dist

# The maker's web service on http://127.0.0.1:8080 and https://127.0.0.1:8443 (throw-away certificate), for trying
# the program against it. Ctrl+C stops it.
service: setup
	@mkdir -p build/service
	@[ -s build/service/cert.pem ] && [ -s build/service/key.pem ] || \
	  openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj /CN=localhost \
	  -addext subjectAltName=DNS:localhost,IP:127.0.0.1 \
	  -keyout build/service/key.pem -out build/service/cert.pem 2>/dev/null
	@python3 service/pressglow_service.py --http-port 8080 --https-port 8443 \
	  --cert build/service/cert.pem --key build/service/key.pem \
	  --config service/example.ini --db build/service/pressglow.db

clean:
	rm -rf $(NATIVE) $(WINDOWS) build/wineprefix build/wineprefix-run build/wineprefix-144 build/wineprefix-online build/online \
	  build/demo build/screens build/service build/dist build/windows-dist build/wineprefix-install
