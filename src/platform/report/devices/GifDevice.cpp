/*
 * Encodes each page as a GIF picture for the per-page file device. The page is rendered to an
 * image and turned into palette indices. It is then written through the GIF library into a byte
 * array, which encodePage returns to the base class. A page of at most 256 colours keeps them
 * exactly. A page with more is reduced by median cut, with pure white kept as its own entry.
 */
#include "platform/report/devices/ExportDevices.h"
#include "platform/report/devices/PageFileDevice.h"

#include <QHash>

#include <gif_lib.h>

#include <vector>

namespace kodal::report {

namespace {

constexpr int gifColours = 256;

// The page in at most 256 colours. Report pages mostly hold fewer, kept exactly; a page with more (photos,
// smooth text edges in many shades) is reduced by median cut.
struct IndexedPage
{
    std::vector<GifByteType> pixels;
    std::vector<GifColorType> palette;
};

IndexedPage exactColours(const QImage &image)
{
    IndexedPage out;
    out.pixels.resize(size_t(image.width()) * size_t(image.height()));
    QHash<QRgb, int> index;
    QRgb last = 0xffffffff; // no colour of a page: the alpha bits are masked off
    GifByteType lastIndex = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x] & 0xffffff;
            if (rgb != last) { // pages are mostly long runs of one colour: look up only where it changes
                auto it = index.constFind(rgb);
                if (it == index.constEnd()) {
                    // A 257th colour ends the exact attempt; the empty palette of the result tells
                    // encodePage to quantize instead.
                    if (index.size() == gifColours)
                        return {};
                    // Indices follow the order in which colours are first met, so the palette
                    // entry pushed next has the same index.
                    it = index.insert(rgb, int(index.size()));
                    out.palette.push_back(GifColorType{GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)),
                                                       GifByteType(qBlue(rgb))});
                }
                last = rgb;
                lastIndex = GifByteType(*it);
            }
            out.pixels[size_t(y) * size_t(image.width()) + size_t(x)] = lastIndex;
        }
    }
    return out;
}

// Median cut into 255 colours; the 256th is the paper's pure white, which a cut would average with the
// light shades of text edges into a grey page.
bool quantized(const QImage &image, IndexedPage &out)
{
    const size_t count = size_t(image.width()) * size_t(image.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const size_t i = size_t(y) * size_t(image.width()) + size_t(x);
            red[i] = GifByteType(qRed(line[x]));
            green[i] = GifByteType(qGreen(line[x]));
            blue[i] = GifByteType(qBlue(line[x]));
        }
    }
    // In and out: the library is asked for at most 255 colours and leaves in size how many it
    // used, which is also the index the added white takes.
    int size = gifColours - 1;
    out.pixels.resize(count);
    // Room for a full map for the library to fill; it is cut back to the colours actually used
    // below.
    out.palette.resize(gifColours);
    if (GifQuantizeBuffer(unsigned(image.width()), unsigned(image.height()), &size, red.data(), green.data(),
                          blue.data(), out.pixels.data(), out.palette.data()) != GIF_OK)
        return false;
    out.palette.resize(size_t(size));
    out.palette.push_back(GifColorType{255, 255, 255});
    const auto white = GifByteType(size);
    for (size_t i = 0; i < count; ++i) {
        // Only exactly white pixels move to the added entry; near-white shades keep their
        // quantized colour.
        if (red[i] == 255 && green[i] == 255 && blue[i] == 255)
            out.pixels[i] = white;
    }
    return true;
}

int appendBytes(GifFileType *gif, const GifByteType *data, int length)
{
    // The GIF library's output callback: it gets the QByteArray given to EGifOpen through
    // UserData, appends each block to it and reports every byte as written.
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

// A colour map's size must be a power of two.
int paletteSize(size_t colours)
{
    // Starts at 2, the smallest map: 1 colour gives 2, 5 give 8, and 256 stay 256.
    int size = 2;
    while (size_t(size) < colours)
        size *= 2;
    return size;
}

class GifDevice : public PageFileDevice
{
public:
    using PageFileDevice::PageFileDevice;

protected:
    QByteArray encodePage(const Page &page, const PageResources &resources) override
    {
        const QImage image = pageImage(page, resources);
        IndexedPage indexed = exactColours(image);
        // Exact colours come first; only a page with more than 256 goes through median cut.
        if (indexed.palette.empty() && !quantized(image, indexed))
            fail(currentFile(), QStringLiteral("the colours of the page could not be reduced."));
        QByteArray bytes;
        const int error = write(image.size(), indexed, bytes);
        if (error != 0)
            fail(currentFile(), QString::fromLatin1(GifErrorString(error)));
        return bytes;
    }

private:
    static int write(QSize size, IndexedPage &indexed, QByteArray &bytes)
    {
        int error = 0;
        GifFileType *gif = EGifOpen(&bytes, appendBytes, &error);
        if (!gif)
            return error;
        // The padding entries are white, and no pixel refers to them.
        indexed.palette.resize(size_t(paletteSize(indexed.palette.size())), GifColorType{255, 255, 255});
        ColorMapObject *map = GifMakeMapObject(int(indexed.palette.size()), indexed.palette.data());
        // One global colour map at 8 bits of colour resolution with background index 0, then one
        // non-interlaced image over the whole screen with no local map; rows are written top to
        // bottom, stopping at the first failure.
        bool ok = map && EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, map) == GIF_OK &&
                  EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < size.height(); ++y)
            ok = EGifPutLine(gif, indexed.pixels.data() + size_t(y) * size_t(size.width()), size.width()) ==
                 GIF_OK;
        if (!ok)
            error = map ? gif->Error : E_GIF_ERR_NOT_ENOUGH_MEM;
        // The map is freed and the file closed even after a failure; a close error is reported
        // only when nothing failed before it.
        GifFreeMapObject(map);
        int closeError = 0;
        if (EGifCloseFile(gif, &closeError) != GIF_OK && error == 0)
            error = closeError;
        return error;
    }
};

} // namespace

std::unique_ptr<PageSink> createGifDevice(const QString &path)
{
    return std::make_unique<GifDevice>(path);
}

} // namespace kodal::report
