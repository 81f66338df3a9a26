# TQ527: the controller studio and the Modbus register tester.
BUILD ?= build
JOBS ?= $(shell nproc)
DEBS := cmake ninja-build g++ pkg-config qt6-base-dev libudev-dev googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth dbus-daemon libgmime-3.0-dev libqscintilla2-qt6-dev openbox xdotool x11-utils
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# CI builds with warnings as errors, and builds each test once: its release build leaves the
# tests of GUI-free code and the fuzz seeds to the sanitizer build (test-asan, fuzz).
CMAKE_CI := $(if $(filter true,$(CI)),-DTQ_WERROR=ON -DTQ_SANITIZED_TESTS=OFF)
# Most tests wait (for a peer, a timer, a child process) more than they compute: twice as
# many at a time as there are cores. A test that needs the machine to itself says so
# (RUN_SERIAL).
TEST_JOBS ?= $(shell echo $$(( 2 * $(JOBS) )))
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

# The sanitizer build: clang with AddressSanitizer, UBSan and libFuzzer's instrumentation, one
# build for the tests over outside bytes (test-asan) and the fuzz targets (fuzz).
SAN := $(BUILD)-asan
SAN_CONFIGURE := cmake -S . -B $(SAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTQ_ASAN=ON -DTQ_FUZZ=ON -DTQ_BENCH=OFF $(CMAKE_CI)
# A finding of UBSan fails its test or fuzz target, as one of ASan does.
LSAN := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/TQ527

run-tester: build
	$(BUILD)/bin/TQ527_Modbus

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

# The tests over outside bytes with AddressSanitizer and UBSan, in the sanitizer build
# (tests/CMakeLists.txt lists them; -DTQ_ASAN_ALL=ON there builds and runs all). Their fuzz
# targets' seeds run in `make fuzz`.
test-asan: deps fuzz-deps
	$(SAN_CONFIGURE)
	cmake --build $(SAN) -j $(JOBS) --target asan_tests
	cd $(SAN) && QT_QPA_PLATFORM=offscreen $(LSAN) ctest --output-on-failure -j $(TEST_JOBS)

# Each fuzz target coverage-guided for FUZZ_SECONDS, from its seeds, in the sanitizer build:
# new inputs go to a corpus in the build folder, the seeds in the source tree are only read.
fuzz: deps fuzz-deps
	$(SAN_CONFIGURE)
	cmake --build $(SAN) -j $(JOBS) --target fuzz_targets
	@echo "Fuzzing each target for $(FUZZ_SECONDS) s, $(JOBS) at a time"
	@xargs -L 1 -P $(JOBS) sh -c 'name=$$1; shift; \
	  mkdir -p $(SAN)/corpus/$$name; \
	  if ! QT_QPA_PLATFORM=offscreen $(LSAN) \
	    $(SAN)/bin/$$name -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	    -artifact_prefix=$(SAN)/$$name- $(SAN)/corpus/$$name "$$@" > $(SAN)/$$name.log 2>&1; then \
	    tail -n 60 $(SAN)/$$name.log; echo "fuzz target $$name failed"; exit 255; \
	  fi; \
	  echo "== $$name: $$(tail -n 1 $(SAN)/$$name.log)"' sh < $(SAN)/fuzz_targets.txt

# Every benchmark in full; each prints its ratios, and one that cannot produce its figure
# fails the run, named. A build folder configured without them (CI's, or -DTQ_BENCH=OFF) is
# configured with them first.
bench: deps $(BUILD)/build.ninja
	@if grep -q '^TQ_BENCH:BOOL=OFF' $(BUILD)/CMakeCache.txt; then \
	  echo "$(BUILD) was configured without the benchmarks: configuring it with -DTQ_BENCH=ON"; \
	  cmake -S . -B $(BUILD) -DTQ_BENCH=ON; \
	fi
	cmake --build $(BUILD) -j $(JOBS)
	@ls $(BUILD)/bin/bench_* >/dev/null 2>&1 || { echo "No benchmark was built: Google Benchmark (libbenchmark-dev) is missing"; exit 1; }
	@failed=""; for b in $(BUILD)/bin/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; \
	  "$$b" || failed="$$failed $$(basename $$b)"; \
	done; \
	if [ -n "$$failed" ]; then echo "Benchmarks without their figure:$$failed"; exit 1; fi

clean:
	rm -rf $(BUILD) $(SAN) $(BUILD)-fuzz
