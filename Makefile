# TQ527: the controller studio and the Modbus register tester.
BUILD ?= build
JOBS ?= $(shell nproc)
DEBS := cmake ninja-build g++ pkg-config qt6-base-dev libudev-dev googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth dbus-daemon libgmime-3.0-dev libqscintilla2-qt6-dev openbox xdotool x11-utils
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# CI builds with warnings as errors (the release and fuzz builds; the sanitizer build of gcc
# warns of things that are not there), and without the benchmarks, which it does not run.
CMAKE_CI := $(if $(filter true,$(CI)),-DTQ_WERROR=ON -DTQ_BENCH=OFF)
# Coverage-guided fuzzing needs clang and its libFuzzer runtime.
FUZZ_DEBS := clang libclang-rt-14-dev
# The format check of changed lines needs clang-format 14, with which the style was chosen.
FORMAT_DEBS := clang-format-14
# Seconds of coverage-guided fuzzing for each target.
FUZZ_SECONDS ?= 30

.PHONY: all deps fuzz-deps format-deps format-check folder-check build run run-tester test test-asan fuzz bench clean

all: build

deps:
	@missing=""; for p in $(DEBS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

fuzz-deps:
	@$(MAKE) --no-print-directory deps DEBS="$(FUZZ_DEBS)"

format-deps:
	@$(MAKE) --no-print-directory deps DEBS="$(FORMAT_DEBS)"

# The C++ lines changed since the branch left main (on main: since .ci/format-floor) and in the
# work tree, checked against .clang-format.
format-check: format-deps
	.ci/format-check-test
	.ci/format-check

# Every include as the README's Layout table allows, and none of Qt Gui in tq_core; the check
# reads the installed Qt headers to know which bare names (<QWidget>) belong to Qt Gui.
folder-check: deps
	.ci/folder-check-test
	.ci/folder-check

# After the build: the includes as the compiler read them, and every call between the folders'
# objects, against the same table (a call inside one library is one the linker lets pass).
.PHONY: layer-check
layer-check: build
	.ci/layer-check-test
	.ci/folder-check --build $(BUILD)
	.ci/layer-check $(BUILD)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_CI)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/TQ527

run-tester: build
	$(BUILD)/bin/TQ527_Modbus

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The tests over outside bytes again with AddressSanitizer and UBSan, in a build folder of
# their own (tests/CMakeLists.txt lists them; -DTQ_ASAN_ALL=ON there builds and runs all).
test-asan: deps
	cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTQ_ASAN=ON -DTQ_BENCH=OFF
	cmake --build $(BUILD)-asan -j $(JOBS) --target asan_tests
	cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp ctest --output-on-failure -j $(JOBS)

# Each fuzz target coverage-guided for FUZZ_SECONDS, with AddressSanitizer and UBSan, the
# code under test instrumented; new inputs go to a corpus in the build folder, the seeds in
# the source tree are only read.
fuzz: deps fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_FUZZ=ON -DTQ_ASAN=ON -DTQ_BENCH=OFF $(CMAKE_CI)
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_targets
	@echo "Fuzzing each target for $(FUZZ_SECONDS) s, $(JOBS) at a time"
	@xargs -L 1 -P $(JOBS) sh -c 'name=$$1; shift; \
	  mkdir -p $(BUILD)-fuzz/corpus/$$name; \
	  if ! QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
	    $(BUILD)-fuzz/bin/$$name -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	    -artifact_prefix=$(BUILD)-fuzz/$$name- $(BUILD)-fuzz/corpus/$$name "$$@" > $(BUILD)-fuzz/$$name.log 2>&1; then \
	    tail -n 60 $(BUILD)-fuzz/$$name.log; echo "fuzz target $$name failed"; exit 255; \
	  fi; \
	  echo "== $$name: $$(tail -n 1 $(BUILD)-fuzz/$$name.log)"' sh < $(BUILD)-fuzz/fuzz_targets.txt

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
