// Between the bytes of a file and its nodes.
#pragma once

#include "file/nodes.h"

namespace mil::xt {

// What a file says of itself before its first node's fields.
struct Identity {
  bool text = false;
  bool hasHeader = false;
  bool partition = false;
  VORNMILNativeSystemVersion version;
};

// The first `identityLength` bytes of a file are enough.
Identity identify(std::string bytes);
inline constexpr std::size_t identityLength = 1 << 16;

std::unique_ptr<NodeTable> decode(std::string bytes);

std::string encode(const NodeTable& nodes, bool text);
// Of the oldest kernel that reads what `encode` writes, as major * 10 + minor.
inline constexpr int writtenVersion = 281;

// Binary pointers up to this take one short, the rest two.
inline constexpr int pointerRadix = 32767;
// In place of a description: the layout is the base schema's.
inline constexpr int sameAsBase = 255;

}  // namespace mil::xt
