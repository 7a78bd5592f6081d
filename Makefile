# Front door for newcomers: each target installs the Debian packages it needs
# when they are missing, configures and builds before it runs. Configuring,
# building and testing go through the named presets of CMakePresets.json:
# make test PRESET=sanitize runs the sanitizer build's tests, as CI does.

PRESET     ?= default
# The preset's binary folder: build/ for default, build-NAME/ for the others.
BUILD_DIR  := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

# Packages for building, testing, running and packaging the editor.
DEPS := cmake g++ make pkgconf libspng-dev qt6-base-dev qt6-base-private-dev qt6-qpa-plugins \
        libwayland-dev libwayland-bin wayland-protocols libgtest-dev libgmock-dev \
        fonts-dejavu-core clang-format clang-tidy git \
        desktop-file-utils appstream libxml2-utils shared-mime-info xdg-utils \
        libfile-mimeinfo-perl xvfb xauth build-essential debhelper lintian \
        tumbler dbus-daemon dbus-bin weston xwayland qt6-wayland xdotool x11-utils \
        imagemagick python3 python3-cram valgrind acl file bash-completion zsh mmdebstrap \
        libxcb1-dev dbus-x11

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# $(call install-missing,PACKAGES): installs those of the Debian PACKAGES that
# are missing, through sudo when not root, and says which.
define install-missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

.PHONY: all deps configure build test run clean format

all: build

deps:
	$(call install-missing,$(DEPS))

$(BUILD_DIR)/CMakeCache.txt: CMakePresets.json
	cmake --preset $(PRESET) $(CMAKE_ARGS)

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# CTEST_ARGS adds ctest options: make test CTEST_ARGS='-R Map --output-junit out.xml'
CTEST_ARGS ?=
test: build
	ctest --preset $(PRESET) -j $(JOBS) $(CTEST_ARGS)

run: build
	$(BUILD_DIR)/bin/kubrel-editor

clean:
	rm -rf $(BUILD_DIR)

# Formats every tracked C++ file with the repository's .clang-format; the test
# suite checks that nothing differs from it (tools/format.sh).
format:
	$(call install-missing,clang-format git)
	tools/format.sh fix

# Installs both programs, the desktop files and the shell completions of
# kubrel-map under $(PREFIX), inside $(DESTDIR)
# when that is set: make install PREFIX=/usr DESTDIR=/tmp/stage
PREFIX ?= /usr/local
.PHONY: install
# File managers know map files only once the MIME database of the prefix is
# made again; a staged install (DESTDIR) leaves that to its package.
install: build
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD_DIR) --prefix '$(PREFIX)'
	@if [ -z '$(DESTDIR)' ] && command -v update-mime-database >/dev/null; then \
	  echo "update-mime-database $(PREFIX)/share/mime"; \
	  update-mime-database '$(PREFIX)/share/mime'; \
	fi

# Builds the Debian packages from debian/ with dpkg-buildpackage, in a copy of
# the tracked files, runs the tests as the package build does and checks the
# result with lintian (packaging/build-deb.sh). The .deb, the source package
# and the .changes land in $(PACKAGE_DIR)/; the last line names the .deb.
# DEB_BUILD_OPTIONS='nocheck parallel=2' skips the tests.
PACKAGE_DIR ?= $(BUILD_DIR)/deb
DEB_BUILD_OPTIONS ?= parallel=$(JOBS)
.PHONY: package
package: deps
	DEB_BUILD_OPTIONS='$(DEB_BUILD_OPTIONS)' packaging/build-deb.sh . $(PACKAGE_DIR)

# Runs the package tests of debian/tests/control (autopkgtest) against the
# packages that `make package` has just built, in a fresh minimal Debian that
# vanishes afterwards (packaging/autopkgtest.sh); needs root and apt sources.
.PHONY: autopkgtest
autopkgtest: package
	$(SUDO) packaging/autopkgtest.sh $(PACKAGE_DIR)

# Draws the demo level in the editor on a virtual display and writes the
# picture that the README shows.
.PHONY: screenshot
screenshot: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kubrel-demo-level
	packaging/screenshot.sh $(BUILD_DIR)/bin/kubrel-demo-level packaging/screenshot.png

# Fuzzing: clang's libFuzzer targets in build-fuzz/, each run for FUZZ_SECONDS
# on a scratch copy of its seed corpus (fuzz/run.sh). Inputs that crash are kept
# in fuzz/crashes/.
FUZZ_SECONDS ?= 600
FUZZ_DEPS := clang libclang-rt-14-dev

.PHONY: fuzz fuzz-deps
fuzz-deps:
	$(call install-missing,$(FUZZ_DEPS))

fuzz: deps fuzz-deps
	bash fuzz/run.sh $(FUZZ_SECONDS)

# Benchmarks: the hot paths against their baselines, with the ratios and goals
# (bench/report.py); kubrel-map's instructions per run against cmp(1)'s
# (bench/budget.py, under callgrind); the painting latency against a bare
# painting widget (bench/latency.sh); then the start-up to the first frame under
# Xvfb against a bare Qt window (bench/startup.sh). Timings are figures to read,
# not a test; the instruction budgets are (ctest -L budget).
# Configured again first, with the benchmarks and latency tools switched on
# (KUBREL_BUILD_BENCH) and the libraries bench-deps has just installed found.
# make bench PRESET=release: the same in a Release build.
BENCH_DEPS := libbenchmark-dev xvfb xauth python3 libx11-6 libx11-dev libxtst-dev valgrind
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
              --benchmark_report_aggregates_only=true
BENCH_JSON := $(BUILD_DIR)/bench.json
BENCH_TARGETS := kubrel-bench kubrel-editor kubrel-minimal-window kubrel-latency \
                 kubrel-latency-floor kubrel-map kubrel-hot-paths
LATENCY_PASSES ?= 2
STARTUP_RUNS ?= 15

.PHONY: bench bench-deps
bench-deps:
	$(call install-missing,$(BENCH_DEPS))

bench: configure bench-deps
	cmake --preset $(PRESET) -DKUBREL_BUILD_BENCH=ON > /dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(BENCH_TARGETS)
	$(BUILD_DIR)/bin/kubrel-bench $(BENCH_ARGS) \
	    --benchmark_out=$(BENCH_JSON) --benchmark_out_format=json
	@echo
	@python3 bench/report.py $(BENCH_JSON)
	@echo
	@python3 bench/budget.py tool $(BUILD_DIR)/bin
	@echo
	bench/latency.sh $(BUILD_DIR)/bin $(LATENCY_PASSES)
	@echo
	bench/startup.sh $(BUILD_DIR)/bin $(STARTUP_RUNS)
