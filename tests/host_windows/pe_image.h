#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The resources of a 64-bit Windows program file, found the way the loader finds them: through
// the resource directory that the optional header's data directory names, down the tree of type,
// name and language. Only numbered types and names are read, which is all the program uses.
class PeImage
{
public:
    // None, with the reason in error, when the file is not a readable PE32+ image.
    static std::optional<PeImage> read(const QByteArray &file, QString &error);

    struct Resource
    {
        std::uint16_t language = 0;
        QByteArray data;
    };

    // The numbered names under a numbered type, in the directory's order.
    QList<std::uint16_t> resourceIds(std::uint16_t type) const;
    // One entry per language of the resource with that type and name.
    QList<Resource> resources(std::uint16_t type, std::uint16_t id) const;

private:
    struct Entry
    {
        std::uint32_t name = 0;
        bool named = false;
        bool directory = false;
        std::uint32_t offset = 0;
    };

    PeImage() = default;

    std::optional<qsizetype> fileOffset(std::uint32_t rva, std::uint32_t size) const;
    QList<Entry> directory(std::uint32_t offset) const;
    std::optional<Entry> numbered(std::uint32_t directoryOffset, std::uint32_t id) const;

    struct Section
    {
        std::uint32_t virtualAddress = 0;
        std::uint32_t virtualSize = 0;
        std::uint32_t rawOffset = 0;
        std::uint32_t rawSize = 0;
    };

    QByteArray m_file;
    QList<Section> m_sections;
    // The resource section's directory, as bytes of its own: entry offsets count from its start.
    QByteArray m_resources;
};

// A version resource as a tree of blocks, each with its key, its value and its children
// (VS_VERSIONINFO, StringFileInfo and its string tables, VarFileInfo and its Translation).
struct VersionBlock
{
    QString key;
    // Text values, decoded; binary values stay in bytes.
    bool text = false;
    QString textValue;
    QByteArray binaryValue;
    QList<VersionBlock> children;

    const VersionBlock *child(const QString &childKey) const;

    // None when the bytes do not hold a well-formed block.
    static std::optional<VersionBlock> parse(const QByteArray &bytes);
};
