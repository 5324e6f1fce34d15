# make run: install what is missing, build, prepare demo/ (a catalog and two diskette images)
# and start tavorn there with the images as drives A: and B:.
# make test: install, build with AddressSanitizer and UBSan, run every test through ctest.
# make test-release: the same tests on the optimised build that users get (counting the work
#   that some tests bound, which a plain Release build leaves out).
# make bench: optimised build, then the benchmarks under bench/.
# make fuzz: the fuzz targets of fuzz/ built with clang, each run FUZZ_SECONDS (60) on its seeds;
#   what they find is kept in FUZZ_FINDINGS (outside the tree), a failure named and fatal.
# make install: build, then install tavorn, tavorn-fbd, the help file and the manual page
#   (PREFIX=/usr/local unless given; DESTDIR is honoured).
# make screenshot: remake doc/screenshot.png from the real program (needs ansilove).
# make site-screenshot: remake doc/site-part.png and doc/site-search.png, the web site that
#   tavorn-fbd html makes of the demo catalog, in headless Chromium.
# make format, make format-check: format the sources, or check that they are (clang-format).
# make deb: the Debian package, built with dpkg-buildpackage from a copy of the tree in
#   $(DEB_OUT)/tavorn-source (DEB_OUT is ../tavorn-deb unless given; the copy is removed once the
#   package is made), the .deb left in $(DEB_OUT) and checked by lintian.
#   DEB_BUILD_OPTIONS=nocheck leaves out the tests that dh_auto_test runs.
# make deb-test: make deb, then the package installed into a fresh root made by copying, run
#   there and removed again (tests/package/installed_package.sh; needs root).
# WERROR=ON turns warnings into errors (CI does).
# What make run needs (the build and the demo), what make test adds (the test tools and
# libraries, the locales its tests make), and what only some targets use: each target installs
# only what it uses.
PACKAGES := g++ cmake ninja-build pkg-config libncurses-dev libxxhash-dev libarchive-dev \
            zlib1g-dev libdsk4-dev libseccomp-dev mtools
TEST_PACKAGES := libvterm-dev libgtest-dev libgmock-dev dosfstools groff-base man-db \
                 libdsk-utils gzip bzip2 python3 locales chromium tidy zip arj arc jlha-utils \
                 p7zip-full unar gcab
FORMAT_PACKAGES := clang-format
BENCH_PACKAGES := libbenchmark-dev hyperfine unzip
SHOT_PACKAGES := ansilove
FUZZ_PACKAGES := clang-14 libfuzzer-14-dev libclang-rt-14-dev
FUZZ_SECONDS ?= 60
FUZZ_FINDINGS ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/tavorn-fuzz
DEB_PACKAGES := debhelper devscripts dpkg-dev lintian
DEB_OUT ?= ../tavorn-deb
SITE_SHOT_PACKAGES := chromium
PREFIX ?= /usr/local
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc)
WERROR ?= OFF

.PHONY: run test test-release bench fuzz deps test-deps format-deps bench-deps shot-deps \
        fuzz-deps build demo install screenshot site-screenshot format format-check clean deb \
        deb-deps deb-test

# Installs those of the Debian packages $(1) that are missing.
define install-missing
	@missing=$$(for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive \
	    apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

test-deps: deps
	$(call install-missing,$(TEST_PACKAGES))

format-deps:
	$(call install-missing,$(FORMAT_PACKAGES))

bench-deps: test-deps
	$(call install-missing,$(BENCH_PACKAGES))

shot-deps: test-deps
	$(call install-missing,$(SHOT_PACKAGES))

fuzz-deps: deps
	$(call install-missing,$(FUZZ_PACKAGES))
# Build-Depends names the test tools too, as the package build runs the tests.
deb-deps: test-deps
	$(call install-missing,$(DEB_PACKAGES))

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORN_TESTS=OFF
	cmake --build build -j $(JOBS)

demo: build
	sh tools/make-demo.sh demo build
	cp build/tavorn.hlp demo/

install: build
	cmake --install build --prefix $(PREFIX)

screenshot: shot-deps build
	cmake --build build -j $(JOBS) --target screen-capture
	sh tools/screenshot.sh build doc/screenshot.png

site-screenshot: deps build
	$(call install-missing,$(SITE_SHOT_PACKAGES))
	sh tools/site-screenshot.sh build doc

run: demo
	cd demo && ../build/tavorn -a disk-a.img -b disk-b.img

test: test-deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVORN_SANITIZE=ON \
	  -DTAVORN_WERROR=$(WERROR) -DTAVORN_COUNT_WORK=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS) --timeout 300

test-release: test-deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVORN_WERROR=$(WERROR) \
	  -DTAVORN_COUNT_WORK=ON
	cmake --build build-release -j $(JOBS)
	cd build-release && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: bench-deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVORN_TESTS=OFF -DTAVORN_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	sh bench/run-all.sh build-bench

fuzz: fuzz-deps
	CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTAVORN_FUZZ=ON -DTAVORN_WERROR=$(WERROR)
	cmake --build build-fuzz -j $(JOBS)
	sh fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_FINDINGS)

# The copy leaves out the build folders and the git data, so that the package's build reuses
# nothing of them; dpkg-buildpackage writes the package beside the copy, in $(DEB_OUT).
deb: deb-deps
	rm -rf $(DEB_OUT)/tavorn-source $(DEB_OUT)/tavorn_* $(DEB_OUT)/tavorn-dbgsym_*
	mkdir -p $(DEB_OUT)/tavorn-source
	tar -c --exclude-vcs --exclude='./build*' --exclude='./obj-*' --exclude=./demo \
	  --exclude=./BASE.FBD . | tar -x -C $(DEB_OUT)/tavorn-source
	cd $(DEB_OUT)/tavorn-source && dpkg-buildpackage -us -uc -b -j$(JOBS)
	rm -rf $(DEB_OUT)/tavorn-source
	lintian --fail-on error,warning $(DEB_OUT)/tavorn_*.deb $(DEB_OUT)/tavorn-dbgsym_*.deb
	@echo "the package: $$(ls $(DEB_OUT)/tavorn_*.deb)"

# The pseudo-terminal comes from the screenshot's camera, built in the release test build.
deb-test: deb
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVORN_WERROR=$(WERROR) \
	  -DTAVORN_COUNT_WORK=ON
	cmake --build build-release -j $(JOBS) --target screen-capture
	sh tests/package/installed_package.sh $(DEB_OUT)/tavorn_*.deb build-release/screen-capture

format: format-deps
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check: format-deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-test build-release build-bench build-fuzz
