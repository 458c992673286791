# Developer commands. `make run` builds and runs the demo netlist; `make test` builds and
# runs every test. JOBS=4 make test limits the parallel jobs. `make install` installs under
# PREFIX (default /usr/local), below DESTDIR when it is set; `make package` builds the Debian
# package in the build folder.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
DEMO ?= examples/demo.net
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps deps-test configure build run test bench install package clean

all: build

# What building and running need; the test and comparison tools come with `make test`.
deps:
	scripts/install-deps run

deps-test:
	scripts/install-deps test

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# In the window when there is a display; otherwise one run without windows, with the log on
# standard output and the graph saved as docs/demo.png. Runs from the repository root, where
# the palette file vorn.xpl is looked for.
run: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "$(BUILD)/vorn $(DEMO)"; $(BUILD)/vorn $(DEMO); \
	else \
	  echo "$(BUILD)/vorn --batch $(DEMO) --png docs/demo.png"; \
	  $(BUILD)/vorn --batch $(DEMO) --png docs/demo.png; \
	fi

test: deps-test build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	$(BUILD)/bench/solver_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan
