#pragma once

// A small GIF89a writer for the one animated skin picture (the loading
// spinner): each frame is quantised to the shared palette and stored with
// plain LZW, looping forever.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace themegen
{
// palette holds at most 256 colours; every frame has the same size.
bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, const QList<QColor>& palette,
                      int delayCentiseconds);
} // namespace themegen
