#include "widgets/CodePageText.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

QString FromCodePage(const std::string& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToCodePage(const QString& text)
{
    // The encoder substitutes 0x1A for what the code page lacks; we want the usual "?".
    QStringEncoder encoder("windows-1252");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const uint code : text.toUcs4()) {
        const char32_t codePoint = code;
        const QByteArray encoded = encoder(QString::fromUcs4(&codePoint, 1));
        const bool lacking = encoded.size() != 1 || (encoded[0] == '\x1a' && codePoint != 0x1a);
        bytes += lacking ? '?' : encoded[0];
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
