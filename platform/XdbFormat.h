#pragma once

// Layout of the IP region data file ("xdb"), shared by the reader in this
// folder and the build-time generator in tools/xdbgen. All integers are
// little-endian.
//
//   header        256 bytes: u16 version, u16 index policy, u32 created-at,
//                 u32 first segment offset, u32 last segment offset,
//                 u16 IP version (version 3 only), u16 pointer bytes
//   vector index  256 x 256 entries of (u32 first, u32 end) segment offsets,
//                 one per value of the address's first two bytes: the
//                 prefix's first segment and the byte just past its last one;
//                 (0, 0) when no range starts under the prefix
//   region texts  UTF-8, referenced by the segments
//   segments      14 bytes each: u32 start IP, u32 end IP, u16 text length,
//                 u32 text offset; sorted, not overlapping
namespace kelto::platform::xdb {

inline constexpr unsigned kHeaderSize = 256;
inline constexpr unsigned kVectorRows = 256;
inline constexpr unsigned kVectorCols = 256;
inline constexpr unsigned kVectorEntrySize = 8;
inline constexpr unsigned kVectorIndexSize = kVectorRows * kVectorCols * kVectorEntrySize;
inline constexpr unsigned kSegmentSize = 14;

inline constexpr unsigned kVersionIpv4Only = 2; // no IP-version field
inline constexpr unsigned kVersionWithIpField = 3;
inline constexpr unsigned kIndexPolicyVector = 1;
inline constexpr unsigned kIpVersion4 = 4;

inline constexpr unsigned kOffsetVersion = 0;
inline constexpr unsigned kOffsetIndexPolicy = 2;
inline constexpr unsigned kOffsetCreatedAt = 4;
inline constexpr unsigned kOffsetFirstSegment = 8;
inline constexpr unsigned kOffsetLastSegment = 12;
inline constexpr unsigned kOffsetIpVersion = 16;
inline constexpr unsigned kOffsetPointerBytes = 18;

} // namespace kelto::platform::xdb
