// The resources inside brevanto.exe as it is built, read the way Windows reads them (the resource
// directory's type, name and language), and the folder the program is installed from.
#include "pe_image.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Standard Windows resource type numbers: RT_ICON, RT_GROUP_ICON, RT_VERSION and RT_MANIFEST.
constexpr std::uint16_t kIconType = 3;
constexpr std::uint16_t kGroupIconType = 14;
constexpr std::uint16_t kVersionType = 16;
constexpr std::uint16_t kManifestType = 24;
// The manifest the loader reads for a program when it creates the process.
constexpr std::uint16_t kProcessManifestId = 1;
constexpr std::uint16_t kAppIconId = 101;

// Comes from a build definition, so the tests read the program folder that the build produced.
const QString kBinDir = QStringLiteral(BREVANTO_WINDOWS_BIN_DIR);

class ProgramResourcesTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends the test before its body runs, so the tests can dereference image
    // without checking it.
    void SetUp() override
    {
        QFile file(kBinDir + QStringLiteral("/brevanto.exe"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QString error;
        image = PeImage::read(file.readAll(), error);
        ASSERT_TRUE(image) << error.toStdString();
    }

    std::optional<PeImage> image;
};

// Reads a little-endian value in host byte order, which matches the file on a little-endian
// Windows host; memcpy avoids an unaligned read. Nothing is bounds-checked: callers must first
// assert that at plus the width fits in bytes.
std::uint16_t word(const QByteArray &bytes, qsizetype at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

std::uint32_t dword(const QByteArray &bytes, qsizetype at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

// What the manifest says that Windows acts on, each element in the namespace Windows reads it in.
struct ManifestSettings
{
    QString executionLevel;
    QString uiAccess;
    QString dpiAwareness;
    QStringList supportedOs;
    QString parseError;
};

// Looks only at start elements and matches each by local name and namespace URI, so an element
// with the right name in another namespace is ignored. A repeated requestedExecutionLevel or
// dpiAwareness overwrites the earlier one; each supportedOS is appended in document order.
ManifestSettings readManifest(const QByteArray &text)
{
    const QString asmV3 = QStringLiteral("urn:schemas-microsoft-com:asm.v3");
    ManifestSettings settings;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QStringView space = reader.namespaceUri();
        if (name == u"requestedExecutionLevel" && space == asmV3) {
            settings.executionLevel = reader.attributes().value(QStringLiteral("level")).toString();
            settings.uiAccess = reader.attributes().value(QStringLiteral("uiAccess")).toString();
        } else if (name == u"dpiAwareness" && space == u"http://schemas.microsoft.com/SMI/2016/WindowsSettings") {
            // readElementText leaves the reader on the element's end tag, so the loop goes on with
            // the next sibling.
            settings.dpiAwareness = reader.readElementText().trimmed();
        } else if (name == u"supportedOS" && space == u"urn:schemas-microsoft-com:compatibility.v1") {
            settings.supportedOs.append(reader.attributes().value(QStringLiteral("Id")).toString());
        }
    }
    // A well-formed manifest leaves parseError empty, which the test checks first so that a broken
    // file is not read as missing settings.
    if (reader.hasError())
        settings.parseError = reader.errorString();
    return settings;
}

TEST_F(ProgramResourcesTest, ProcessManifestAsksForTheCallersRightsPerMonitorDpiAndWindows10)
{
    // The process manifest must be the only one, because a second manifest name would be one the
    // loader does not read for the process.
    EXPECT_EQ(image->resourceIds(kManifestType), QList<std::uint16_t>{kProcessManifestId});
    const QList<PeImage::Resource> manifests = image->resources(kManifestType, kProcessManifestId);
    ASSERT_EQ(manifests.size(), 1);
    const ManifestSettings settings = readManifest(manifests[0].data);

    EXPECT_EQ(settings.parseError, QString());
    EXPECT_EQ(settings.executionLevel, QStringLiteral("asInvoker")) << manifests[0].data.toStdString();
    EXPECT_EQ(settings.uiAccess, QStringLiteral("false")) << manifests[0].data.toStdString();
    EXPECT_EQ(settings.dpiAwareness, QStringLiteral("PerMonitorV2")) << manifests[0].data.toStdString();
    // Windows 10 and later share this one identifier.
    EXPECT_EQ(settings.supportedOs, QStringList{QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")})
        << manifests[0].data.toStdString();
}

TEST_F(ProgramResourcesTest, AppIconIsGroupIcon101WithOneImage)
{
    const QList<PeImage::Resource> groups = image->resources(kGroupIconType, kAppIconId);
    ASSERT_EQ(groups.size(), 1);
    const QByteArray &group = groups[0].data;
    // The group header (reserved, type 1 for icons, count), then 14 bytes for each image.
    ASSERT_GE(group.size(), 6);
    EXPECT_EQ(word(group, 0), 0);
    EXPECT_EQ(word(group, 2), 1);
    ASSERT_EQ(word(group, 4), 1);
    // One image means exactly 6 + 14 = 20 bytes. Within each 14-byte entry, the image's byte size
    // is at offset 8 and its icon resource name at offset 12.
    ASSERT_EQ(group.size(), 6 + 14);
    const std::uint32_t imageSize = dword(group, 6 + 8);
    const std::uint16_t imageId = word(group, 6 + 12);

    const QList<PeImage::Resource> images = image->resources(kIconType, imageId);
    ASSERT_EQ(images.size(), 1) << "icon image " << imageId;
    // The size that the group records must equal the icon resource's actual data, or the image
    // would be cut short or padded when it is loaded.
    EXPECT_EQ(images[0].data.size(), qsizetype(imageSize));
}

// The string tables the version block holds, and the one the Translation entry names: Windows
// shows the strings of that one.
TEST_F(ProgramResourcesTest, VersionStringsSitInTheTableTheTranslationNames)
{
    EXPECT_EQ(image->resourceIds(kVersionType), QList<std::uint16_t>{1});
    const QList<PeImage::Resource> versions = image->resources(kVersionType, 1);
    ASSERT_EQ(versions.size(), 1);
    const std::optional<VersionBlock> root = VersionBlock::parse(versions[0].data);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->key, QStringLiteral("VS_VERSION_INFO"));

    const VersionBlock *variables = root->child(QStringLiteral("VarFileInfo"));
    ASSERT_TRUE(variables);
    const VersionBlock *translation = variables->child(QStringLiteral("Translation"));
    ASSERT_TRUE(translation);
    ASSERT_GE(translation->binaryValue.size(), 4);
    // The Translation value is a language word followed by a code-page word. Each is written as
    // four lowercase hex digits, so language 0x0409 with code page 0x04b0 gives the key
    // "040904b0".
    const QString tableKey = QStringLiteral("%1%2")
                                 .arg(word(translation->binaryValue, 0), 4, 16, QLatin1Char('0'))
                                 .arg(word(translation->binaryValue, 2), 4, 16, QLatin1Char('0'));

    const VersionBlock *strings = root->child(QStringLiteral("StringFileInfo"));
    ASSERT_TRUE(strings);
    const VersionBlock *table = nullptr;
    for (const VersionBlock &candidate : strings->children) {
        // Compared without regard to case, because table keys may use uppercase hex digits while
        // the key built above is lowercase. If several tables match, the last one is kept.
        if (candidate.key.compare(tableKey, Qt::CaseInsensitive) == 0)
            table = &candidate;
    }
    ASSERT_TRUE(table) << "no string table " << tableKey.toStdString();

    const struct
    {
        const char *key;
        const char *value;
    } expected[] = {
        {"CompanyName", "com.orlimex"},    {"FileDescription", "brevanto"}, {"FileVersion", "1.0.0+1"},
        {"InternalName", "brevanto"},      {"OriginalFilename", "brevanto.exe"},
        {"ProductName", "brevanto"},       {"ProductVersion", "1.0.0+1"},
    };
    for (const auto &entry : expected) {
        // Names the key in any failure message, because the loop shares one set of assertions
        // across all the keys.
        SCOPED_TRACE(entry.key);
        const VersionBlock *value = table->child(QString::fromLatin1(entry.key));
        ASSERT_TRUE(value);
        EXPECT_TRUE(value->text);
        EXPECT_EQ(value->textValue, QString::fromLatin1(entry.value));
    }

    // The fixed part: its signature, then the file and product versions 1.0.0.1.
    const QByteArray &fixed = root->binaryValue;
    // Covers the signature and the first five dwords. Each version is a most-significant dword
    // (major << 16 | minor) and a least-significant dword (build << 16 | revision), so 0x00010000
    // and 0x00000001 read as 1.0.0.1.
    ASSERT_GE(fixed.size(), 24);
    EXPECT_EQ(dword(fixed, 0), 0xfeef04bdu);
    // The fixed part's structure version at offset 4 is skipped; the file version is at 8 and 12,
    // and the product version at 16 and 20.
    EXPECT_EQ(dword(fixed, 8), 0x00010000u);
    EXPECT_EQ(dword(fixed, 12), 0x00000001u);
    EXPECT_EQ(dword(fixed, 16), 0x00010000u);
    EXPECT_EQ(dword(fixed, 20), 0x00000001u);
}

// A library that Windows ships, placed beside the program, is loaded instead of the system's own:
// whatever stands in for one in the tests must live elsewhere.
TEST(ProgramFolderTest, HoldsNoLibraryThatWindowsShips)
{
    static const std::set<QString> systemLibraries{
        QStringLiteral("advapi32.dll"), QStringLiteral("bcrypt.dll"),   QStringLiteral("combase.dll"),
        QStringLiteral("comctl32.dll"), QStringLiteral("comdlg32.dll"), QStringLiteral("crypt32.dll"),
        QStringLiteral("d2d1.dll"),     QStringLiteral("d3d11.dll"),    QStringLiteral("d3d12.dll"),
        QStringLiteral("d3d9.dll"),     QStringLiteral("dbghelp.dll"),  QStringLiteral("dwmapi.dll"),
        QStringLiteral("dwrite.dll"),   QStringLiteral("dxgi.dll"),     QStringLiteral("gdi32.dll"),
        QStringLiteral("gdiplus.dll"),  QStringLiteral("imm32.dll"),    QStringLiteral("iphlpapi.dll"),
        QStringLiteral("kernel32.dll"), QStringLiteral("kernelbase.dll"), QStringLiteral("msvcp140.dll"),
        QStringLiteral("msvcrt.dll"),   QStringLiteral("ntdll.dll"),    QStringLiteral("ole32.dll"),
        QStringLiteral("oleaut32.dll"), QStringLiteral("opengl32.dll"), QStringLiteral("propsys.dll"),
        QStringLiteral("rpcrt4.dll"),   QStringLiteral("secur32.dll"),  QStringLiteral("setupapi.dll"),
        QStringLiteral("shcore.dll"),   QStringLiteral("shell32.dll"),  QStringLiteral("shlwapi.dll"),
        QStringLiteral("ucrtbase.dll"), QStringLiteral("user32.dll"),   QStringLiteral("userenv.dll"),
        QStringLiteral("uxtheme.dll"),  QStringLiteral("vcruntime140.dll"), QStringLiteral("version.dll"),
        QStringLiteral("winhttp.dll"),  QStringLiteral("wininet.dll"),  QStringLiteral("winmm.dll"),
        QStringLiteral("winspool.drv"), QStringLiteral("ws2_32.dll"),   QStringLiteral("wtsapi32.dll"),
    };
    // Both .dll and .drv are listed, because one of the system libraries (winspool.drv) has the
    // .drv extension.
    const QStringList libraries =
        QDir(kBinDir).entryList({QStringLiteral("*.dll"), QStringLiteral("*.drv")}, QDir::Files);
    // Confirms that kBinDir really is the program folder, so an empty library list from a wrong
    // path cannot pass the test.
    ASSERT_TRUE(QFile::exists(kBinDir + QStringLiteral("/brevanto.exe")));
    for (const QString &library : libraries) {
        // Windows file names ignore case, so a name is lowered before it is compared with the
        // lowercase set.
        const QString name = library.toLower();
        // Names starting with api-ms-win- or ext-ms- are Windows API sets, which the system
        // resolves itself and which must not be shadowed by a file beside the program.
        EXPECT_FALSE(systemLibraries.contains(name) || name.startsWith(QStringLiteral("api-ms-win-"))
                     || name.startsWith(QStringLiteral("ext-ms-")))
            << library.toStdString() << " in " << kBinDir.toStdString();
    }
}

} // namespace
