#pragma once
// Hostile and odd files for the viewer to open: empty, sparse, shrinking,
// growing, deleted, FIFOs, devices, terminals, folders, names too long or
// not UTF-8, the descriptors exhausted. Each comes as a Target that says
// what the window must show.

#include "TestFiles.h"

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

#include <functional>
#include <vector>

constexpr qint64 Block = 384;

enum class Expect {
    Shown, // a regular file: captioned with its name, its bytes shown
    NoFile, // not a regular file: an empty window captioned "MDI Child"
    NotOpen, // a regular file that cannot be opened: captioned, empty, size 0
};

// One hostile case, ready to open.
struct Target {
    QByteArray name;
    Expect expect = Expect::Shown;
    qint64 size = 0; // the size the window measures
    int refFd = -1; // the test's own descriptor, for reference reads
    QByteArray needle; // searched for; its first occurrence is computed
    qint64 searchFrom = 0; // the search starts at this position's block
    std::vector<qint64> jumps; // positions to jump to besides the usual ones
    bool squeezeOpen = false; // the open runs out of descriptors
    std::function<void()> afterOpen; // what happens to the file once it is open
    qint64 sizeAfter = -1; // its size then, taken by a reload; -1: unchanged
    std::function<void()> verifyAfter; // checks on the file once its window is gone
};

// What the file holds now at offset: up to one block, read independently.
QByteArray fileBytes(const Target &t, qint64 offset);

// Holds every free descriptor while it lives, under a lowered soft limit, so
// that the next open fails with EMFILE.
class DescriptorSqueeze {
public:
    DescriptorSqueeze();
    ~DescriptorSqueeze();
    DescriptorSqueeze(const DescriptorSqueeze &) = delete;
    DescriptorSqueeze &operator=(const DescriptorSqueeze &) = delete;

private:
    rlimit m_old {};
    std::vector<int> m_held;
};

// Makes the targets in a folder of its own; terminals it opens stay open
// while it lives, so their names stay valid.
class HostileFiles {
public:
    HostileFiles() = default;
    ~HostileFiles();
    HostileFiles(const HostileFiles &) = delete;
    HostileFiles &operator=(const HostileFiles &) = delete;

    Target prepare(const QString &kind);
    QByteArray path(const QByteArray &name) const { return files.path(name); }

private:
    testsupport::Files files;
    std::vector<int> ptys;
};
