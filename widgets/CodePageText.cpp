#include "widgets/CodePageText.h"

#include "core/CodePage.h"

#include <QFile>
#include <QList>

QString FromCodePage(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        *out++ = QChar(static_cast<char16_t>(Cp1252CodePoint(static_cast<unsigned char>(byte))));
    }
    return text;
}

QString FromModuleText(std::string_view bytes, TextEncoding encoding)
{
    QString text = encoding == TextEncoding::Utf8
                       ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                       : FromCodePage(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string ToCodePage(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t codePoint : text.toUcs4()) {
        const std::optional<unsigned char> byte = Cp1252ByteOf(codePoint);
        bytes += byte ? static_cast<char>(*byte) : '?';
    }
    return bytes;
}

QString FromFileSystem(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToFileSystem(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
