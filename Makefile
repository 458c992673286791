# Developer commands. `make run` builds and runs the demo netlist; `make test` builds and
# runs every test. JOBS=4 make test limits the parallel jobs.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
DEMO ?= examples/demo.net

.PHONY: all deps configure build run test bench clean

all: build

deps:
	scripts/install-deps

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

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	$(BUILD)/bench/solver_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf $(BUILD) build-asan
