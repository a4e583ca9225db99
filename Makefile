# The two set-up commands of a fresh Debian machine:
#   make test   installs what is missing, builds, runs every test
#   make run    installs what is missing, builds, starts the interpreter (ARGS='script.qn')

# Interpreters the peer benchmarks compare QUARN with (`make bench`).
PEER_PACKAGES := python3 perl tcl8.6 lua5.4
PACKAGES := cmake ninja-build g++ pkg-config python3 libgc-dev libgtest-dev libbenchmark-dev \
            zlib1g-dev libstb-dev libffi-dev libcurl4-openssl-dev libedit-dev ccache
BUILD    := build
BUILD_SAN:= build-san
JOBS     ?= $(shell nproc)
CMAKE_GEN:= -G Ninja
# Lets ccache (when installed) reuse objects across work trees of one parent folder.
export CCACHE_BASEDIR := $(abspath $(CURDIR)/..)

.PHONY: all deps build build-san test run bench bench-deps bench-count bench-ops bench-micro clean

all: build

# Installs, through apt-get, each package of the list $(1) that dpkg does not report as
# installed.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-san: deps
	@cmake -S . -B $(BUILD_SAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_SAN) -j $(JOBS)

test: build build-san
	@echo "== tests (release build, then with collector stress)"
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer build)"
	@cd $(BUILD_SAN) && ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD)/quarn-view ]; then exec $(BUILD)/quarn-view $(ARGS); \
	else echo "quarn-view is not built yet: the interpreter's entry point has not landed"; exit 1; fi

# Installs, like deps, each peer interpreter that is missing.
bench-deps:
	$(call install_missing,$(PEER_PACKAGES))

# The peer table: every program of bench/peers in QUARN and each peer, checksums checked,
# best of RUNS runs (default 3), ratios and geometric means; then the memory comparison.
RUNS ?= 3
bench: build bench-deps
	@/usr/bin/python3 bench/peers/run.py --quarn $(BUILD)/quarn-view --runs $(RUNS)

# Instructions executed by shortened peer programs under callgrind, QUARN against CPython:
# repeatable where timings are not.
bench-count: build bench-deps
	$(call install_missing,valgrind)
	@/usr/bin/python3 bench/peers/count.py --quarn $(BUILD)/quarn-view

# Common operations of scripts against Python 3 (bench/ops): finds operations far slower
# than they should be.
bench-ops: build
	@/usr/bin/python3 bench/ops/run.py --quarn $(BUILD)/quarn-view --runs $(RUNS)

# The Google Benchmark micro-benchmarks and the start-up script.
bench-micro: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	@bench/startup.sh $(BUILD)/quarn-view

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
