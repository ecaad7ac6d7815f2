#!/usr/bin/env bash
# Pagra on a block device: makes a read-only loop device over a sparse image
# of 5 GiB with known bytes at its start, at 4 GiB + 7 and at its end, and
# one over 32 MiB of written zeros with a few bytes at known places, and runs
# the block-device tests over them (TEST is tst_blockdevice). As the user
# nobody, who may not read the device, the window must say why. The devices
# are removed at the end whatever happens, and the images must be unchanged.
#
#   device_check.sh TEST
#
# Exit status 77: not root, or no loop device can be made here.
set -uo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 TEST" >&2
    exit 2
fi
test_program=$(realpath "$1")

if [ "$(id -u)" -ne 0 ]; then
    echo "device_check: making a loop device needs root: skipped"
    exit 77
fi
if ! command -v losetup >/dev/null; then
    echo "device_check: losetup is not installed: skipped"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pagra-device.XXXXXX")
chmod 755 "$work"
device=
data_device=
cleanup() {
    [ -n "$device" ] && losetup -d "$device"
    [ -n "$data_device" ] && losetup -d "$data_device"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The image: a multiple of the 512-byte sectors a loop device serves, and of
# no whole number of 384-byte blocks, so the last block is a short one.
image=$work/disk.img
size=$(( (5 << 30) + 3 * 512 ))
truncate -s "$size" "$image" || exit 1
put() { printf '%s' "$2" | dd of="$image" bs=1 seek="$1" conv=notrunc status=none; }
# A text across the boundary of blocks 0 and 1, for Find.
put 0 "PAGRA DEVICE START"
put 376 "ACROSS-THE-BOUNDARY"
put $(( (4 << 30) + 7 )) "FOUR GIB PLUS SEVEN"
put $(( size - 16 )) "THE DEVICE'S END"
# What the image holds where bytes were put, and when it was last written.
fingerprint() {
    stat -c '%Y %s' "$image"
    for at in 0 $(( (4 << 30) + 7 )) $(( size - 16 )); do
        dd if="$image" bs=1 skip="$at" count=512 status=none | od -An -tx1
    done
}

# Zeros written, not holes, with data between: a device has no holes to
# skip, so Next Data reads every byte. Its end is zeros too, past the last
# data, in a short last block.
data_image=$work/data.img
{ head -c $(( 32 << 20 )) /dev/zero; head -c 1536 /dev/zero; } >"$data_image" || exit 1
dput() { printf '%s' "$2" | dd of="$data_image" bs=1 seek="$1" conv=notrunc status=none; }
dput $(( (1 << 20) + 1000 )) "FIRST DATA"
dput $(( (8 << 20) + 5 )) "SECOND DATA"
dput $(( 65000 * 384 - 1 )) "!" # the last byte of block 64999
data_fingerprint() { stat -c '%Y %s' "$data_image"; md5sum <"$data_image"; }

before=$(fingerprint; data_fingerprint)

if ! device=$(losetup --find --show --read-only "$image" 2>"$work/losetup.err"); then
    device=
    echo "device_check: no loop device can be made here ($(head -n1 "$work/losetup.err")): skipped"
    exit 77
fi
if ! data_device=$(losetup --find --show --read-only "$data_image" 2>"$work/losetup.err"); then
    data_device=
    echo "device_check: no second loop device can be made here ($(head -n1 "$work/losetup.err")): skipped"
    exit 77
fi
for d in "$device" "$data_device"; do
    if [ "$(blockdev --getro "$d")" != 1 ]; then
        echo "device_check: FAIL: $d is not read-only" >&2
        exit 1
    fi
done

export QT_QPA_PLATFORM=offscreen
export PAGRA_TEST_DEVICE=$device PAGRA_TEST_IMAGE=$image PAGRA_TEST_DATA_DEVICE=$data_device
status=0
# Under strace where it is installed: no open of the device may ask to write.
if command -v strace >/dev/null; then
    # LeakSanitizer cannot run under ptrace; the other runs look for leaks.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -qq -e trace=open,openat -o "$work/opens.log" "$test_program" || status=1
    for d in "$device" "$data_device"; do
        if grep -F "\"$d\"" "$work/opens.log" | grep -E 'O_WRONLY|O_RDWR'; then
            echo "device_check: FAIL: $d was opened for writing" >&2
            status=1
        fi
        grep -qF "\"$d\"" "$work/opens.log" || { echo "device_check: FAIL: $d was never opened" >&2; status=1; }
    done
else
    "$test_program" || status=1
fi

# The device is root's alone: nobody may not read it. The check runs where
# nobody can reach the test program; elsewhere it says so.
if setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$test_program" 2>/dev/null; then
    HOME=$work XDG_RUNTIME_DIR= setpriv --reuid=65534 --regid=65534 --clear-groups \
        "$test_program" deviceNotReadable || status=1
else
    echo "device_check: nobody cannot run $test_program: the unreadable device is not checked"
fi

after=$(fingerprint; data_fingerprint)
if [ "$before" != "$after" ]; then
    echo "device_check: FAIL: an image changed" >&2
    status=1
fi
exit $status
