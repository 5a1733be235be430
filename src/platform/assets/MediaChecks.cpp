/*
 * Walks the bytes of fonts, PNG images and WAV sounds and answers with an empty string or the
 * first fault found, worded to follow a file name. The font check goes outside in: table
 * directory, fixed header fields, glyph locations, the bytes of each glyph, a cycle search over
 * composites, then kerning and character maps. Later steps read at offsets that earlier ones have
 * proved to lie inside the buffer, so their order matters. Span carries a table or glyph with its
 * length. ReadFile stands apart and fetches a file's bytes; nothing is kept between calls.
 */
#include "platform/assets/MediaChecks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace aegis::media {

namespace {

// Fonts and PNG headers store the most significant byte first, the reverse of LE32. The caller
// must know that four bytes are there.
std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

struct Table {
  std::uint32_t offset = 0, length = 0;
  bool present = false;
};

// A bounded view of one table: every read the rasteriser would make is checked against it.
struct Span {
  const unsigned char* d;
  std::uint64_t n;
  // Subtracting after the first test keeps a huge `at` or `len` from wrapping round: with n = 20,
  // at = 18 and len = 4 it compares 4 <= 2 and fails. At16 has no check of its own, so a Has
  // covering both bytes must come first.
  bool Has(std::uint64_t at, std::uint64_t len) const { return at <= n && len <= n - at; }
  std::uint16_t At16(std::uint64_t at) const { return U16(d + at); }
};

// A simple glyph's contours, flags and coordinates, or a composite's component records (whose
// glyph indices are collected for the cycle check), fit in the glyph's bytes.
std::string CheckGlyph(Span g, std::size_t glyphs, std::vector<std::uint16_t>& parts) {
  // Needs the ten header bytes, which CheckTrueType ensures before calling. The count is signed,
  // and a negative one marks a composite glyph.
  const int contours = static_cast<std::int16_t>(g.At16(0));
  if (contours >= 0) {
    // Offset just past the contour end points, where the instruction length sits. Two contours
    // give 14, with the last end point at 12; that holds the highest point index, so there is one
    // point more.
    const std::uint64_t ends = 10 + std::uint64_t(contours) * 2;
    if (!g.Has(ends, 2)) return "is cut short";
    const std::uint64_t points = contours == 0 ? 0 : std::uint64_t{g.At16(ends - 2)} + 1;
    std::uint64_t at = ends + 2 + g.At16(ends);  // past the instructions
    std::uint64_t xBytes = 0, yBytes = 0;
    // Only the flags tell how long the coordinates are, so they are walked first while the x and y
    // bytes are added up.
    for (std::uint64_t p = 0; p < points;) {
      if (!g.Has(at, 1)) return "has its point flags cut short";
      const unsigned flags = g.d[at++];
      std::uint64_t repeat = 1;
      if (flags & 8) {
        if (!g.Has(at, 1)) return "has its point flags cut short";
        repeat += g.d[at++];
      }
      // A coordinate takes one byte when short, none when it repeats the previous value, else two.
      // Flags 0x0A with a repeat byte of 3 stand for four points: 4 bytes of x and 8 of y.
      xBytes += repeat * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
      yBytes += repeat * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
      p += repeat;
    }
    if (!g.Has(at, xBytes + yBytes)) return "has its coordinates cut short";
    return "";
  }
  // Component records have no count; bit 0x20 says that another one follows. Each turn moves on by
  // at least six bytes, so the walk ends at the latest when the glyph's bytes run out.
  for (std::uint64_t at = 10;;) {
    if (!g.Has(at, 4)) return "has a component cut short";
    const unsigned flags = g.At16(at);
    const std::uint16_t index = g.At16(at + 2);
    if (index >= glyphs) return "names glyph " + std::to_string(index) + " as a component";
    parts.push_back(index);
    // Two arguments, as words or bytes, then an optional scale or matrix. Flags 0x09 give 4 + 4 +
    // 2 = 10 bytes.
    at += 4 + ((flags & 1) ? 4 : 2) +
          ((flags & 8)      ? 2
           : (flags & 0x40) ? 4
           : (flags & 0x80) ? 8
                            : 0);
    if (!g.Has(at, 0)) return "has a component cut short";
    if (!(flags & 0x20)) return "";
  }
}

// Largest coverage index a coverage table can give, or -1 when it is unreadable.
std::int64_t CoverageMax(Span t, std::uint64_t at) {
  if (!t.Has(at, 4)) return -1;
  const unsigned format = t.At16(at), count = t.At16(at + 2);
  if (format == 1) return t.Has(at + 4, std::uint64_t{count} * 2) ? std::int64_t{count} - 1 : -1;
  if (format != 2) return 0;  // not read further
  if (!t.Has(at + 4, std::uint64_t{count} * 6)) return -1;
  std::int64_t most = 0;
  for (unsigned i = 0; i < count; ++i) {
    const std::uint64_t r = at + 4 + i * 6;
    const int start = t.At16(r), end = t.At16(r + 2);
    // Indices count on from the range's first one: start 10, end 14 and first index 3 reach 3 + 4
    // = 7. A reversed range counts as its first index alone.
    most = std::max<std::int64_t>(most, t.At16(r + 4) + std::max(0, end - start));
  }
  return most;
}

bool ClassDefReadable(Span t, std::uint64_t at) {
  if (!t.Has(at, 4)) return false;
  const unsigned format = t.At16(at);
  if (format == 1) return t.Has(at, 6) && t.Has(at + 6, std::uint64_t{t.At16(at + 4)} * 2);
  if (format == 2) return t.Has(at + 4, std::uint64_t{t.At16(at + 2)} * 6);
  return true;
}

// The pair-adjustment lookups, the one part of GPOS the rasteriser reads (for kerning).
std::string CheckGpos(Span t) {
  if (!t.Has(0, 10) || t.At16(0) != 1 || t.At16(2) != 0) return "";  // ignored when not 1.0
  const std::uint64_t list = t.At16(8);
  if (!t.Has(list, 2) || !t.Has(list + 2, std::uint64_t{t.At16(list)} * 2))
    return "has a GPOS lookup list outside its table";
  // Offsets nest: a lookup counts from the list, a subtable from its lookup, and coverage, pair
  // sets and class tables from the subtable. Each level is checked before offsets are read from
  // it.
  for (unsigned i = 0, n = t.At16(list); i < n; ++i) {
    const std::uint64_t lookup = list + t.At16(list + 2 + i * 2);
    if (!t.Has(lookup, 6)) return "has a GPOS lookup outside its table";
    if (t.At16(lookup) != 2) continue;
    const unsigned subtables = t.At16(lookup + 4);
    if (!t.Has(lookup + 6, std::uint64_t{subtables} * 2)) return "has a GPOS lookup cut short";
    for (unsigned k = 0; k < subtables; ++k) {
      const std::uint64_t sub = lookup + t.At16(lookup + 6 + k * 2);
      if (!t.Has(sub, 8)) return "has a GPOS subtable outside its table";
      const std::int64_t most = CoverageMax(t, sub + t.At16(sub + 2));
      if (most < 0) return "has a GPOS coverage table outside its table";
      // These value formats mean that a pair carries a single number, the first glyph's advance.
      // The record sizes used below, four bytes in a pair set and two in the class matrix, depend
      // on it.
      if (t.At16(sub + 4) != 4 || t.At16(sub + 6) != 0) continue;  // formats not read further
      const unsigned format = t.At16(sub);
      if (format == 1) {
        if (!t.Has(sub, 10)) return "has a GPOS subtable cut short";
        const unsigned sets = t.At16(sub + 8);
        // The coverage index picks the pair set, so a coverage that reaches 7 needs at least eight
        // sets.
        if (most >= static_cast<std::int64_t>(sets) || !t.Has(sub + 10, std::uint64_t{sets} * 2))
          return "has a GPOS pair table shorter than its coverage";
        for (unsigned s = 0; s < sets; ++s) {
          const std::uint64_t set = sub + t.At16(sub + 10 + s * 2);
          if (!t.Has(set, 2) || !t.Has(set + 2, std::uint64_t{t.At16(set)} * 4))
            return "has a GPOS pair set outside its table";
        }
      } else if (format == 2) {
        // The first test covers the header fields that the others read, so it must stay in front.
        // The matrix holds one two-byte value for each pair of classes: 3 by 5 classes take 30
        // bytes.
        if (!t.Has(sub, 16) || !ClassDefReadable(t, sub + t.At16(sub + 8)) ||
            !ClassDefReadable(t, sub + t.At16(sub + 10)) ||
            !t.Has(sub + 16, std::uint64_t{t.At16(sub + 12)} * t.At16(sub + 14) * 2))
          return "has a GPOS class table outside its table";
      }
    }
  }
  return "";
}

}  // namespace

std::string CheckTrueType(const unsigned char* d, std::size_t size) {
  if (size < 12) return "is too short for a font (" + std::to_string(size) + " bytes)";
  const std::uint32_t version = U32(d);
  if (version != 0x00010000u && version != 0x74727565u)  // 1.0 or 'true'
    return "is not a TrueType font (collections and CFF outlines are not read)";
  const std::size_t tables = U16(d + 4);
  if (12 + tables * 16 > size)
    return "is cut short: its table directory lists " + std::to_string(tables) +
           " tables the file does not hold";
  // The order matters: the first seven are required and are bound to names by index below, while
  // the last two may be absent.
  constexpr std::array<const char*, 9> kRead = {"head", "maxp", "loca", "glyf", "cmap",
                                                "hhea", "hmtx", "kern", "GPOS"};
  std::array<Table, kRead.size()> found{};
  for (std::size_t i = 0; i < tables; ++i) {
    const unsigned char* rec = d + 12 + i * 16;
    // Held in 64 bits so that offset plus length cannot wrap and slip past the test.
    const std::uint64_t offset = U32(rec + 8), length = U32(rec + 12);
    const std::string tag(reinterpret_cast<const char*>(rec), 4);
    if (offset + length > size)
      return "is cut short: table '" + tag + "' ends at byte " + std::to_string(offset + length) +
             " of " + std::to_string(size);
    // The rasteriser uses the first table of a tag; so do the checks.
    for (std::size_t k = 0; k < kRead.size(); ++k)
      if (!found[k].present && std::memcmp(rec, kRead[k], 4) == 0)
        found[k] = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length), true};
  }
  for (std::size_t k = 0; k < 7; ++k)
    if (!found[k].present) return std::string("has no '") + kRead[k] + "' table";
  const Table &head = found[0], &maxp = found[1], &loca = found[2], &glyf = found[3],
              &cmap = found[4], &hhea = found[5], &hmtx = found[6];
  if (head.length < 54 || maxp.length < 6 || hhea.length < 36 || cmap.length < 4)
    return "has a head, maxp, hhea or cmap table too short to read";
  const int locFormat = static_cast<std::int16_t>(U16(d + head.offset + 50));
  if (locFormat != 0 && locFormat != 1) return "has an unknown glyph location format";
  if (U16(d + head.offset + 18) == 0) return "has zero units per em";
  const std::size_t glyphs = U16(d + maxp.offset + 4);
  const std::size_t metrics = U16(d + hhea.offset + 34);
  if (metrics == 0 || metrics > glyphs) return "has a bad count of horizontal metrics";
  // Full entries take four bytes; the glyphs beyond them have only a two-byte bearing. Five glyphs
  // with three metrics need 12 + 4 = 16 bytes. The test above keeps the subtraction from wrapping.
  if (hmtx.length < metrics * 4 + (glyphs - metrics) * 2)
    return "has an hmtx table shorter than its glyph count needs";
  const std::size_t entry = locFormat == 0 ? 2 : 4;
  if (loca.length < (glyphs + 1) * entry)
    return "has a loca table shorter than its glyph count needs";
  // Every glyph lies in glyf and reads within itself; composites name no glyph that leads
  // back to them (the rasteriser would recurse for ever).
  std::vector<std::vector<std::uint16_t>> parts(glyphs);
  std::uint64_t previous = 0;
  // Entry g marks the end of glyph g - 1, hence one entry more than there are glyphs. Equal
  // neighbours mean an empty glyph, which has nothing to check.
  for (std::size_t g = 0; g <= glyphs; ++g) {
    const unsigned char* p = d + loca.offset + g * entry;
    const std::uint64_t at = entry == 2 ? std::uint64_t{U16(p)} * 2 : U32(p);
    if (at > glyf.length) return "places glyph " + std::to_string(g) + " outside its glyf table";
    if (at < previous) return "has glyph locations out of order";
    if (g > 0 && at != previous) {
      if (at - previous < 10) return "has glyph " + std::to_string(g - 1) + " too short to read";
      const Span glyph{d + glyf.offset + previous, at - previous};
      if (std::string bad = CheckGlyph(glyph, glyphs, parts[g - 1]); !bad.empty())
        return "has glyph " + std::to_string(g - 1) + " that " + bad;
    }
    previous = at;
  }
  {
    // Depth-first search on a stack of its own, so a long chain of components does not use up the
    // call stack. kOpen means on the current path and kDone fully followed, so a part shared by
    // several composites is followed once.
    enum : unsigned char { kNew, kOpen, kDone };
    std::vector<unsigned char> state(glyphs, kNew);
    std::vector<std::pair<std::uint16_t, std::size_t>> stack;
    for (std::size_t root = 0; root < glyphs; ++root) {
      if (state[root] != kNew || parts[root].empty()) continue;
      stack.assign(1, {static_cast<std::uint16_t>(root), 0});
      state[root] = kOpen;
      while (!stack.empty()) {
        // Both names refer into the top entry. The push below may move the entries, so `child` is
        // copied and `next` advanced before it.
        auto& [g, next] = stack.back();
        if (next == parts[g].size()) {
          state[g] = kDone;
          stack.pop_back();
          continue;
        }
        const std::uint16_t child = parts[g][next++];
        // An open child is already on the path: if 5 uses 7 and 7 uses 5, meeting 5 again ends the
        // search.
        if (state[child] == kOpen) return "has glyph " + std::to_string(child) + " made of itself";
        if (state[child] == kNew) {
          state[child] = kOpen;
          stack.push_back({child, 0});
        }
      }
    }
  }
  const Table &kern = found[7], &gpos = found[8];
  // With GPOS present the kern table is not looked at.
  if (gpos.present) {
    if (std::string bad = CheckGpos({d + gpos.offset, gpos.length}); !bad.empty()) return bad;
  } else if (kern.present) {
    // The first table only, as format 0 pairs.
    const Span k{d + kern.offset, kern.length};
    if (!k.Has(0, 4) ||
        (k.At16(2) > 0 && (!k.Has(0, 18) || !k.Has(18, std::uint64_t{k.At16(10)} * 6))))
      return "has a kern table shorter than its pairs";
  }
  const std::size_t subtables = U16(d + cmap.offset + 2);
  if (4 + subtables * 8 > cmap.length) return "has a cmap table cut short";
  for (std::size_t i = 0; i < subtables; ++i) {
    const std::uint64_t at = U32(d + cmap.offset + 4 + i * 8 + 4);
    if (at + 4 > cmap.length) return "has a cmap subtable outside its table";
    const unsigned char* sub = d + cmap.offset + at;
    const unsigned format = U16(sub);
    std::uint64_t length = 0;
    if (format == 12 || format == 13) {
      if (at + 16 > cmap.length) return "has a cmap subtable outside its table";
      length = U32(sub + 4);
      if (length < 16 + std::uint64_t{U32(sub + 12)} * 12)
        return "has a cmap subtable shorter than its groups";
    } else if (format == 0 || format == 4 || format == 6) {
      if (at + 6 > cmap.length) return "has a cmap subtable outside its table";
      length = U16(sub + 2);
      // Clipped to what cmap still holds, so reads checked through `t` stay inside it even when
      // the stated length is too long; that length is refused at the end of the loop.
      const Span t{sub, std::min<std::uint64_t>(length, cmap.length - at)};
      if (format == 0 && !t.Has(6, 256)) return "has a cmap subtable cut short";
      if (format == 6 && (!t.Has(0, 10) || !t.Has(10, std::uint64_t{t.At16(8)} * 2)))
        return "has a cmap subtable cut short";
      if (format == 4) {
        if (!t.Has(0, 14)) return "has a cmap subtable cut short";
        const std::uint64_t seg2 = t.At16(6);
        if (!t.Has(0, 16 + seg2 * 4)) return "has a cmap subtable shorter than its segments";
        // The rasteriser's search trusts these three: they must be the ones the count implies.
        std::uint64_t range = 2;
        // Counts the doublings. With 39 segments seg2 is 78, so range ends at 64, selector at 5,
        // and the remainder is 14.
        unsigned selector = 0;
        while (range * 2 <= seg2) range *= 2, ++selector;
        if (seg2 == 0 || (seg2 & 1) || t.At16(8) != range || t.At16(10) != selector ||
            t.At16(12) != seg2 - range)
          return "has a cmap subtable with a bad search header";
        // A segment that maps through the glyph array must stay inside the subtable.
        for (std::uint64_t i = 0; i < seg2; i += 2) {
          const std::uint64_t endAt = 14 + i, startAt = 16 + seg2 + i, rangeAt = 16 + seg2 * 3 + i;
          const unsigned end = t.At16(endAt), start = t.At16(startAt), range = t.At16(rangeAt);
          if (range == 0 || end < start) continue;
          // The range offset counts from its own place in the array. With rangeAt 40, range 8 and
          // characters 65 to 90, the last glyph index sits at 40 + 8 + 50 = 98.
          if (!t.Has(rangeAt + range + 2 * std::uint64_t(end - start), 2))
            return "has a cmap segment outside its subtable";
        }
      }
    } else {
      continue;  // formats the rasteriser does not read
    }
    if (at + length > cmap.length) return "has a cmap subtable outside its table";
  }
  return "";
}

std::string CheckPng(const unsigned char* d, std::size_t size) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 33 || std::memcmp(d, kSignature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0)
    return "is not a PNG image";
  const std::uint64_t w = U32(d + 16), h = U32(d + 20);
  if (w == 0 || h == 0 || w > kMaxTextureSide || h > kMaxTextureSide)
    return "claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
           std::to_string(kMaxTextureSide) + " a side)";
  // Deflate packs at most about 1032 bytes into one; a header claiming more rows than that
  // could give is a lie, whatever the decoder would make of it.
  const std::uint64_t raw = (w * 4 + 1) * h;
  // The estimate is four bytes a pixel and a filter byte a row, whatever colour type the header
  // names. At 8192 x 8192 that is 268,443,648 bytes, so the file needs at least 260,120.
  if (raw > static_cast<std::uint64_t>(size) * 1032)
    return "claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than its " +
           std::to_string(size) + " bytes can hold";
  return "";
}

std::string CheckWav(const unsigned char* d, std::size_t size) {
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    return "is not a RIFF WAVE sound";
  // The stated length leaves out the eight bytes before "WAVE". A file longer than it claims
  // passes.
  if (std::uint64_t{LE32(d + 4)} + 8 > size)
    return "claims " + std::to_string(std::uint64_t{LE32(d + 4)} + 8) + " bytes but holds " +
           std::to_string(size);
  bool format = false;
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::uint64_t length = LE32(d + at + 4);
    if (at + 8 + length > size)
      return "has a '" + std::string(reinterpret_cast<const char*>(d + at), 4) + "' chunk of " +
             std::to_string(length) + " bytes in a file of " + std::to_string(size);
    // The format must be known by the time the data chunk appears, because that chunk ends the
    // walk and later ones are not looked at.
    if (std::memcmp(d + at, "fmt ", 4) == 0) format = length >= 16;
    if (std::memcmp(d + at, "data", 4) == 0)
      return format ? "" : "has its sound data before a usable format chunk";
    at += 8 + length + (length & 1);  // chunks are padded to even lengths
  }
  return "has no sound data";
}

bool ReadFile(const std::filesystem::path& file, std::vector<unsigned char>& out,
              std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  // One read of the known size: a music loop is megabytes, too many to take a byte at a time.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // A stream that cannot tell its size is read to its end through iterators instead, once its
  // failed state is cleared.
  if (size >= 0 && in) {
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    out.resize(static_cast<std::size_t>(in.gcount()));
    if (in.eof() && !in.bad()) in.clear();  // shorter than it was a moment ago
  } else {
    in.clear();
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

}  // namespace aegis::media
