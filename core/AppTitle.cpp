/*
 * Derives the program's title from the product name, dropping trailing words until it fits 40
 * characters, and computes it only once.
 */
#include "core/AppTitle.h"

namespace core {

QString shortenTitle(const QString& productName)
{
    constexpr qsizetype kMaxLength = 40;
    QString title = productName;
    while (title.size() > kMaxLength) {
        const qsizetype lastSpace = title.lastIndexOf(QLatin1Char(' '));
        // A name with no space left stays longer than the limit.
        if (lastSpace < 0) {
            break;
        }
        title.truncate(lastSpace);
    }
    return title;
}

QString applicationTitle()
{
    static const QString title = shortenTitle(QString::fromLatin1(kProductName));
    return title;
}

} // namespace core
