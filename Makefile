# Two commands for users: `make run` and `make test`. Both install any missing
# Debian packages first, then configure and build incrementally. For
# development, `make bench` builds the benchmark program in Release and runs
# it (ARGS passes options, e.g. ARGS=--benchmark_filter=Sieve), then prints
# the peer comparison of bench/peer/peer_bench.py (PEER_ARGS passes options,
# e.g. PEER_ARGS="--only girth,walks_count"); it alone installs the Python
# packages the peers use (BENCH_PACKAGES).
BUILD_DIR ?= build
ARGS ?=
PEER_ARGS ?=
# The Debian python3, whose packages BENCH_PACKAGES installs.
PYTHON ?= /usr/bin/python3
SANITIZE ?= 0
JOBS ?= $(shell nproc)

PACKAGES := cmake ninja-build g++ pkg-config python3 \
	libgtest-dev libbenchmark-dev libgmp-dev libmpfr-dev libpcre2-dev libicu-dev libfmt-dev \
	libimgui-dev libglfw3-dev libgl-dev libstb-dev librsvg2-dev libcairo2-dev libfontconfig-dev \
	fonts-dejavu-core fonts-dejavu-extra libxml2-dev \
	xvfb xauth libgl1-mesa-dri xdotool xclip wamerican

# Only for `make bench`: the peers of the capabilities in python3.
BENCH_PACKAGES := python3-sympy python3-networkx

ifeq ($(SANITIZE),1)
  BUILD_DIR := build-sanitize
  CMAKE_EXTRA := -DZE_SANITIZE=ON
endif

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PROGRAM := $(BUILD_DIR)/desktop/velmora-discrete-math

BENCH_DIR ?= build
BENCH := $(BENCH_DIR)/bench/velmora_bench

.PHONY: run test build deps bench-deps configure bench sanitize
run: build
	$(PROGRAM) $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure: deps
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_EXTRA)

# The tests of untrusted input (JSON reader, coercion, hostile requests)
# under AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/:
# only their program and the libraries are built, not the whole tree.
sanitize: deps
	@[ -f build-sanitize/build.ninja ] || cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DZE_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS) --target sanitize_tests
	cd build-sanitize && ctest -L sanitize --output-on-failure -j $(JOBS)

# Always in the Release tree without sanitizers: the figures are of the
# program as users run it.
bench: deps bench-deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZE_SANITIZE=OFF -DZE_BENCH=ON > /dev/null
	cmake --build $(BENCH_DIR) -j $(JOBS) --target velmora_bench velmora_peer velmora_window_wait
	$(BENCH) $(ARGS)
	$(PYTHON) bench/peer/peer_bench.py $(BENCH_DIR) $(PEER_ARGS)
	xvfb-run -a -s '-screen 0 1400x900x24' $(BENCH_DIR)/bench/velmora_window_wait

deps:
	@$(MAKE) --no-print-directory install-missing WANTED="$(PACKAGES)"

bench-deps:
	@$(MAKE) --no-print-directory install-missing WANTED="$(BENCH_PACKAGES)"

.PHONY: install-missing
install-missing:
	@missing=$$(for p in $(WANTED); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
