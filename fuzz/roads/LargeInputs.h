#pragma once
// Inputs of the largest size an open path reads (16 MB), of every kind and
// in the shapes that cost a reader most: one huge message, as many tiny kits
// as fit, damaged checksums, deep or wide XML, long lines. fuzz_replay
// --write-large writes them for measuring time and memory per road.

#include <QByteArray>
#include <QList>

namespace FuzzRoads {

struct LargeInput {
    const char* road;
    const char* name;
    QByteArray bytes;   // with the road's model byte where it takes one
};

QList<LargeInput> largeInputs();

} // namespace FuzzRoads
