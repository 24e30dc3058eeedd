/*
 * Parses a PE32+ executable far enough to reach its resources and version information. read goes
 * from the MZ header to the PE signature, the optional header and the section table. It then
 * copies out the resource directory's bytes, turning the directory's RVA into a file offset
 * through the sections. directory, numbered, resourceIds and resources walk the type, id and
 * language levels of the tree in those bytes. VersionBlock::parse turns version data into a tree
 * of keyed blocks. Each read is bounds-checked and fails instead of reading past the end.
 */
#include "pe_image.h"

#include <algorithm>

namespace {

// The optional header magic of 64-bit images; other images are refused.
constexpr std::uint16_t kPe32PlusMagic = 0x20b;
// The index of the resource entry in the optional header's data directory array.
constexpr std::uint32_t kResourceDirectoryIndex = 2;
// In a directory entry this bit marks a named entry (in the name) or a subdirectory (in the
// target); the remaining bits are the id or offset.
constexpr std::uint32_t kHighBit = 0x80000000u;

// Little-endian reads that fail instead of reading past the end.
std::optional<std::uint32_t> readUnsigned(const QByteArray &bytes, qsizetype at, int size)
{
    // A read running past the end returns nothing: 4 bytes at 10 in a 12-byte array fail.
    if (at < 0 || at + size > bytes.size())
        return std::nullopt;
    std::uint32_t value = 0;
    // Starts from the highest byte, so the bytes 34 12 read as 0x1234.
    for (int index = size - 1; index >= 0; --index)
        value = value << 8 | static_cast<unsigned char>(bytes[at + index]);
    return value;
}

std::optional<std::uint16_t> read16(const QByteArray &bytes, qsizetype at)
{
    const std::optional<std::uint32_t> value = readUnsigned(bytes, at, 2);
    return value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value)) : std::nullopt;
}

std::optional<std::uint32_t> read32(const QByteArray &bytes, qsizetype at)
{
    return readUnsigned(bytes, at, 4);
}

qsizetype alignTo4(qsizetype at)
{
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
    return (at + 3) & ~qsizetype(3);
}

} // namespace

std::optional<PeImage> PeImage::read(const QByteArray &file, QString &error)
{
    PeImage image;
    image.m_file = file;
    if (!file.startsWith("MZ")) {
        error = QStringLiteral("no MZ header");
        return std::nullopt;
    }
    // The MZ header keeps the PE header's file offset at 0x3c.
    const std::optional<std::uint32_t> peAt = read32(file, 0x3c);
    if (!peAt || file.mid(*peAt, 4) != QByteArray("PE\0\0", 4)) {
        error = QStringLiteral("no PE signature");
        return std::nullopt;
    }
    // The COFF header follows the four-byte signature, with the section count at +2, the optional
    // header size at +16 and the optional header at +20.
    const qsizetype coff = *peAt + 4;
    const std::optional<std::uint16_t> sectionCount = read16(file, coff + 2);
    const std::optional<std::uint16_t> optionalSize = read16(file, coff + 16);
    const qsizetype optional = coff + 20;
    if (!sectionCount || !optionalSize || read16(file, optional) != kPe32PlusMagic) {
        error = QStringLiteral("not a PE32+ optional header");
        return std::nullopt;
    }
    // In PE32+ the data directory count sits at 108 of the optional header and the eight-byte
    // directories start at 112, so the resource entry is at 112 + 2 * 8 = 128.
    const std::optional<std::uint32_t> directoryCount = read32(file, optional + 108);
    if (!directoryCount || *directoryCount <= kResourceDirectoryIndex) {
        error = QStringLiteral("no resource data directory");
        return std::nullopt;
    }
    const std::optional<std::uint32_t> resourceRva = read32(file, optional + 112 + kResourceDirectoryIndex * 8);
    const std::optional<std::uint32_t> resourceSize = read32(file, optional + 112 + kResourceDirectoryIndex * 8 + 4);

    // Section headers are 40 bytes each and start after the optional header, whose size comes from
    // the COFF header rather than a fixed value.
    for (qsizetype at = optional + *optionalSize, index = 0; index < *sectionCount; ++index, at += 40) {
        const std::optional<std::uint32_t> virtualSize = read32(file, at + 8);
        const std::optional<std::uint32_t> virtualAddress = read32(file, at + 12);
        const std::optional<std::uint32_t> rawSize = read32(file, at + 16);
        const std::optional<std::uint32_t> rawOffset = read32(file, at + 20);
        if (!virtualSize || !virtualAddress || !rawSize || !rawOffset) {
            error = QStringLiteral("truncated section table");
            return std::nullopt;
        }
        image.m_sections.append({*virtualAddress, *virtualSize, *rawOffset, *rawSize});
    }

    // A zero RVA means the image has no resource directory.
    if (!resourceRva || !resourceSize || *resourceRva == 0) {
        error = QStringLiteral("no resources");
        return std::nullopt;
    }
    const std::optional<qsizetype> resourcesAt = image.fileOffset(*resourceRva, *resourceSize);
    if (!resourcesAt) {
        error = QStringLiteral("resource directory outside every section");
        return std::nullopt;
    }
    // Resource tree offsets count from the start of this copy, since offsets inside the resource
    // directory are relative to it.
    image.m_resources = file.mid(*resourcesAt, *resourceSize);
    return image;
}

std::optional<qsizetype> PeImage::fileOffset(std::uint32_t rva, std::uint32_t size) const
{
    for (const Section &section : m_sections) {
        const std::uint64_t start = section.virtualAddress;
        // A range counts only if it lies in the part of a section that is both mapped and present
        // in the file, the smaller of the two sizes. The 64-bit sum keeps rva + size from
        // wrapping.
        if (rva < start || std::uint64_t(rva) + size > start + std::min(section.virtualSize, section.rawSize))
            continue;
        // For a section at RVA 0x2000 with raw data at 0x600, RVA 0x2010 maps to file offset
        // 0x610.
        const qsizetype at = qsizetype(section.rawOffset) + (rva - section.virtualAddress);
        // A section whose raw data reaches past a shortened file still fails.
        if (at + size > m_file.size())
            return std::nullopt;
        return at;
    }
    return std::nullopt;
}

QList<PeImage::Entry> PeImage::directory(std::uint32_t offset) const
{
    QList<Entry> entries;
    // A directory table is 16 bytes, with the named and id entry counts at 12 and 14; its
    // eight-byte entries follow it.
    const std::optional<std::uint16_t> namedCount = read16(m_resources, offset + 12);
    const std::optional<std::uint16_t> idCount = read16(m_resources, offset + 14);
    if (!namedCount || !idCount)
        return entries;
    for (qsizetype index = 0, at = offset + 16; index < *namedCount + *idCount; ++index, at += 8) {
        const std::optional<std::uint32_t> name = read32(m_resources, at);
        const std::optional<std::uint32_t> target = read32(m_resources, at + 4);
        // A truncated table ends the list with the entries read so far.
        if (!name || !target)
            break;
        entries.append({*name & ~kHighBit, (*name & kHighBit) != 0, (*target & kHighBit) != 0, *target & ~kHighBit});
    }
    return entries;
}

std::optional<PeImage::Entry> PeImage::numbered(std::uint32_t directoryOffset, std::uint32_t id) const
{
    for (const Entry &entry : directory(directoryOffset)) {
        // Only id entries that lead to a subdirectory match, as the type and id levels require.
        if (!entry.named && entry.name == id && entry.directory)
            return entry;
    }
    return std::nullopt;
}

QList<std::uint16_t> PeImage::resourceIds(std::uint16_t type) const
{
    QList<std::uint16_t> ids;
    // The type is looked up at offset 0, the root; entries named by a string are skipped in the
    // type's directory.
    if (const std::optional<Entry> typeEntry = numbered(0, type)) {
        for (const Entry &entry : directory(typeEntry->offset)) {
            if (!entry.named)
                ids.append(static_cast<std::uint16_t>(entry.name));
        }
    }
    return ids;
}

QList<PeImage::Resource> PeImage::resources(std::uint16_t type, std::uint16_t id) const
{
    QList<Resource> found;
    const std::optional<Entry> typeEntry = numbered(0, type);
    // The id is looked up only inside the chosen type's directory.
    const std::optional<Entry> nameEntry = typeEntry ? numbered(typeEntry->offset, id) : std::nullopt;
    if (!nameEntry)
        return found;
    for (const Entry &language : directory(nameEntry->offset)) {
        // At the language level only leaf entries count; each points to a data entry holding the
        // data's RVA and then its size.
        if (language.directory)
            continue;
        const std::optional<std::uint32_t> dataRva = read32(m_resources, language.offset);
        const std::optional<std::uint32_t> dataSize = read32(m_resources, language.offset + 4);
        if (!dataRva || !dataSize)
            continue;
        // Data RVAs are image addresses, not resource offsets, so they are mapped through the
        // sections again; data outside every section is left out.
        if (const std::optional<qsizetype> at = fileOffset(*dataRva, *dataSize))
            found.append({static_cast<std::uint16_t>(language.name), m_file.mid(*at, *dataSize)});
    }
    return found;
}

const VersionBlock *VersionBlock::child(const QString &childKey) const
{
    for (const VersionBlock &block : children) {
        if (block.key == childKey)
            return &block;
    }
    return nullptr;
}

namespace {

// One block at `at`: its length, the value's length (in characters for text), the value's type
// (1 text, 0 binary), the key up to its zero, padding, the value, padding, then the children up
// to the block's length. Every part starts on a four-byte boundary of the resource.
std::optional<VersionBlock> parseBlock(const QByteArray &bytes, qsizetype at)
{
    const std::optional<std::uint16_t> length = read16(bytes, at);
    const std::optional<std::uint16_t> valueLength = read16(bytes, at + 2);
    const std::optional<std::uint16_t> type = read16(bytes, at + 4);
    // A block needs its six header bytes, a type of 0 or 1, and a length that stays within the
    // data.
    if (!length || !valueLength || !type || *type > 1 || *length < 6 || at + *length > bytes.size())
        return std::nullopt;
    const qsizetype end = at + *length;

    VersionBlock block;
    block.text = *type == 1;
    qsizetype cursor = at + 6;
    // The key is UTF-16 up to a zero unit; running out of bytes or past the block's end first
    // fails the whole parse.
    for (;; cursor += 2) {
        const std::optional<std::uint16_t> unit = read16(bytes, cursor);
        if (!unit || cursor >= end)
            return std::nullopt;
        if (*unit == 0)
            break;
        block.key.append(QChar(*unit));
    }
    // Skips the terminator and pads: for a block at 0 with a 15-unit key, the terminator is at 36,
    // 38 pads to 40.
    cursor = alignTo4(cursor + 2);

    // Text lengths count UTF-16 units, so 4 means 8 bytes; binary lengths are already in bytes.
    const qsizetype valueBytes = block.text ? qsizetype(*valueLength) * 2 : *valueLength;
    if (cursor + valueBytes > end)
        return std::nullopt;
    if (block.text) {
        for (qsizetype unitAt = cursor; unitAt < cursor + valueBytes; unitAt += 2) {
            const std::uint16_t unit = *read16(bytes, unitAt);
            // Text stops at its first zero unit, so a terminator counted in the length is not part
            // of the value.
            if (unit == 0)
                break;
            block.textValue.append(QChar(unit));
        }
    } else {
        block.binaryValue = bytes.mid(cursor, valueBytes);
    }
    cursor = alignTo4(cursor + valueBytes);

    // Everything left up to the block's length is children, and any child that fails to parse
    // fails this block.
    while (cursor < end) {
        std::optional<VersionBlock> child = parseBlock(bytes, cursor);
        if (!child)
            return std::nullopt;
        // The next child starts at this child's length rounded up to four bytes.
        cursor = alignTo4(cursor + *read16(bytes, cursor));
        block.children.append(std::move(*child));
    }
    return block;
}

} // namespace

std::optional<VersionBlock> VersionBlock::parse(const QByteArray &bytes)
{
    // The version data is one root block starting at byte 0.
    return parseBlock(bytes, 0);
}
