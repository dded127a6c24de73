// Usage: kelto_xdbgen <table.txt> <out.xdb>
// Table lines: "start-ip|end-ip|country|region|city|carrier|iso"; blank lines
// and lines starting with '#' are ignored. Ranges must be ascending and must
// not overlap.
#include "platform/XdbFormat.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kelto::platform::xdb;

// Both ends are inclusive. The same type holds a table line and, later, the pieces that line is
// cut into.
struct Range
{
    uint32_t start;
    uint32_t end;
    std::string text;
};

bool parseIp(const std::string &s, uint32_t &out)
{
    uint32_t value = 0;
    int parts = 0;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, '.')) {
        // Digits only and at most three of them, so std::stoi below cannot throw and signs or
        // spaces are refused.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int n = std::stoi(part);
        if (n > 255)
            return false;
        value = (value << 8) | uint32_t(n);
        ++parts;
    }
    out = value;
    return parts == 4;
}

// Low byte first; bits above the lower 16 are dropped. The buffer must already reach past at + 1.
void put16(std::vector<uint8_t> &buf, size_t at, uint32_t v)
{
    buf[at] = uint8_t(v);
    buf[at + 1] = uint8_t(v >> 8);
}

void put32(std::vector<uint8_t> &buf, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        buf[at + i] = uint8_t(v >> (8 * i));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: kelto_xdbgen <table.txt> <out.xdb>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<Range> ranges;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t a = line.find('|');
        const size_t b = a == std::string::npos ? a : line.find('|', a + 1);
        Range r{};
        // The test for a missing separator comes first, so the substr calls below it run only with
        // valid positions.
        if (b == std::string::npos || !parseIp(line.substr(0, a), r.start)
            || !parseIp(line.substr(a + 1, b - a - 1), r.end) || r.start > r.end) {
            std::cerr << argv[1] << ":" << lineNo << ": bad range\n";
            return 1;
        }
        r.text = line.substr(b + 1);
        // The text length has to fit the segment's 16-bit field. Since ends are inclusive, a range
        // starting on the previous end already overlaps.
        if (r.text.size() > 0xFFFF || (!ranges.empty() && r.start <= ranges.back().end)) {
            std::cerr << argv[1] << ":" << lineNo << ": text too long or range out of order\n";
            return 1;
        }
        ranges.push_back(r);
    }

    // Segments never cross a /16 boundary, so each vector entry (first two
    // address bytes) names one contiguous run of segments.
    std::vector<Range> segments;
    for (const Range &r : ranges) {
        uint64_t s = r.start;
        while (s <= r.end) {
            const uint64_t blockEnd = (s | 0xFFFFu);
            const uint64_t e = blockEnd < r.end ? blockEnd : r.end;
            segments.push_back({uint32_t(s), uint32_t(e), r.text});
            s = e + 1;
        }
    }

    // Header and vector index are reserved as zeros and filled in later; texts and segments are
    // appended behind them, so their offsets count from the start of the file.
    std::vector<uint8_t> out(kHeaderSize + kVectorIndexSize, 0);
    std::map<std::string, uint32_t> textOffset;
    for (const Range &r : ranges) {
        // Equal texts are stored once and shared by their segments.
        if (textOffset.count(r.text))
            continue;
        textOffset[r.text] = uint32_t(out.size());
        out.insert(out.end(), r.text.begin(), r.text.end());
    }
    const uint32_t firstSegment = uint32_t(out.size());
    for (const Range &seg : segments) {
        const size_t at = out.size();
        out.resize(at + kSegmentSize);
        put32(out, at, seg.start);
        put32(out, at + 4, seg.end);
        put16(out, at + 8, uint32_t(seg.text.size()));
        put32(out, at + 10, textOffset[seg.text]);
        const uint32_t vec = kHeaderSize + (seg.start >> 16) * kVectorEntrySize;
        const uint32_t first = out[vec] | (out[vec + 1] << 8) | (out[vec + 2] << 16) | (uint32_t(out[vec + 3]) << 24);
        // Zero means no segment yet, as real offsets lie behind the index. Segments come in
        // ascending order, so the first one seen is the lowest.
        if (first == 0)
            put32(out, vec, uint32_t(at));
        // The entry's second offset is the byte just past the prefix's last
        // segment, as the format's own tools write and read it.
        put32(out, vec + 4, uint32_t(at + kSegmentSize));
    }
    // Offset where the last segment begins, not where it ends.
    const uint32_t lastSegment = segments.empty() ? firstSegment : uint32_t(out.size() - kSegmentSize);

    put16(out, kOffsetVersion, kVersionWithIpField);
    put16(out, kOffsetIndexPolicy, kIndexPolicyVector);
    put32(out, kOffsetCreatedAt, 0); // fixed, so the build is reproducible
    put32(out, kOffsetFirstSegment, firstSegment);
    put32(out, kOffsetLastSegment, lastSegment);
    put16(out, kOffsetIpVersion, kIpVersion4);
    put16(out, kOffsetPointerBytes, 4);

    // Written under a temporary name first, so a write error reported here leaves an existing
    // output file untouched.
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
        if (!f) {
            std::cerr << "cannot write " << tmp << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << "cannot rename " << tmp << "\n";
        return 1;
    }
    return 0;
}
