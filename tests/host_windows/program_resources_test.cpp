// The resources inside brevanto.exe as it is built: the manifest and the version block, read from
// the file's bytes.
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray programBytes()
{
    QFile file(QStringLiteral(BREVANTO_WINDOWS_BIN_DIR "/brevanto.exe"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// The value of a string in the version block: the key in UTF-16 with its terminating zero, padding
// to a four-byte boundary, then the value up to its zero.
std::optional<QString> versionString(const QByteArray &program, const QString &key)
{
    const qsizetype keyAt = program.indexOf(utf16(key) + QByteArray(2, '\0'));
    if (keyAt < 0)
        return std::nullopt;
    qsizetype valueAt = keyAt + (key.size() + 1) * 2;
    valueAt = (valueAt + 3) & ~qsizetype(3);
    QString value;
    for (qsizetype at = valueAt; at + 1 < program.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(program[at])
                                                    | static_cast<unsigned char>(program[at + 1]) << 8);
        if (unit == 0)
            return value;
        value.append(QChar(unit));
    }
    return std::nullopt;
}

TEST(ProgramResourcesTest, ManifestAsksForTheCallersRightsPerMonitorDpiAndWindows10)
{
    const QByteArray program = programBytes();
    ASSERT_FALSE(program.isEmpty());
    const qsizetype begin = program.indexOf("<assembly");
    const qsizetype end = program.indexOf("</assembly>", begin);
    ASSERT_NE(begin, -1);
    ASSERT_NE(end, -1);
    const QString manifest = QString::fromUtf8(program.mid(begin, end - begin));

    EXPECT_TRUE(manifest.contains(
        QRegularExpression(QStringLiteral(R"(<requestedExecutionLevel\s+level="asInvoker"\s+uiAccess="false"\s*/>)"))))
        << manifest.toStdString();
    EXPECT_TRUE(manifest.contains(QRegularExpression(QStringLiteral(R"(<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>)"))))
        << manifest.toStdString();
    EXPECT_TRUE(manifest.contains(QStringLiteral(R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)")))
        << manifest.toStdString();
}

TEST(ProgramResourcesTest, VersionBlockNamesTheProgramItsVersionAndCompany)
{
    const QByteArray program = programBytes();
    ASSERT_FALSE(program.isEmpty());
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
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(versionString(program, QString::fromLatin1(entry.key)), QString::fromLatin1(entry.value));
    }

    // The numeric file version in the fixed part: 1.0.0.1.
    const QByteArray signature("\xbd\x04\xef\xfe", 4);
    const qsizetype fixed = program.indexOf(signature);
    ASSERT_NE(fixed, -1);
    quint32 fileVersion[2];
    std::memcpy(fileVersion, program.constData() + fixed + 8, sizeof fileVersion);
    EXPECT_EQ(fileVersion[0], 0x00010000u);
    EXPECT_EQ(fileVersion[1], 0x00000001u);
}

} // namespace
