/*
 * Builds a PDF file by hand in which each page draws one JPEG image. write numbers the objects in
 * a fixed pattern: the catalogue and page tree first, then a page, a content stream and an image
 * for each page. ObjectStream records the byte offset where each object begins. finish uses those
 * offsets for the cross-reference table and adds a trailer that names the catalogue. The JPEG
 * bytes are embedded as they are, under the DCTDecode filter.
 */
#include "pdf_image_writer.h"

#include <QString>

namespace {

QByteArray number(double value)
{
    // Enough decimals for a hundredth of a point, without a trailing zero or exponent.
    QByteArray text = QByteArray::number(value, 'f', 4);
    // For example, 12.5 gives "12.5000" and then "12.5", and 10 gives "10.0000", "10." and then
    // "10".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

// Collects the numbered objects of the file and the offset at which each begins.
class ObjectStream
{
public:
    ObjectStream() { m_bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }

    // Object numbers start at 1 and index m_offsets at object - 1. The list grows to object
    // entries whenever a higher number is begun.
    void begin(int object)
    {
        if (m_offsets.size() < object)
            m_offsets.resize(object);
        m_offsets[object - 1] = m_bytes.size();
        m_bytes += QByteArray::number(object) + " 0 obj\n";
    }
    void append(const QByteArray &text) { m_bytes += text; }
    void end() { m_bytes += "\nendobj\n"; }

    QByteArray finish(int root)
    {
        // The table's own offset, written after startxref so a reader can find the table.
        const qsizetype xref = m_bytes.size();
        // The table starts with object 0, the head of the free list, so it has one entry more than
        // there are objects. One page gives objects 1 to 5 and /Size 6.
        m_bytes +=
            "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype offset : m_offsets)
            m_bytes +=
                QString::asprintf("%010lld 00000 n \n", static_cast<long long>(offset)).toLatin1();
        m_bytes += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " +
                   QByteArray::number(root) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) +
                   "\n%%EOF\n";
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QList<qsizetype> m_offsets;
};

} // namespace

void PdfImageWriter::addPage(QSizeF pageSize, QRectF target, QByteArray jpeg, QSize pixels)
{
    m_pages.append(Page{pageSize, target, std::move(jpeg), pixels});
}

QByteArray PdfImageWriter::write() const
{
    // Objects: 1 catalogue, 2 page tree, then three per page: page, content, image.
    ObjectStream out;
    // Page i gets object 3 + 3i, its content the next number and its image the one after. Page 0
    // uses 3, 4 and 5, and page 1 uses 6, 7 and 8.
    const auto pageObject = [](qsizetype index) { return static_cast<int>(3 + 3 * index); };
    out.begin(1);
    out.append("<< /Type /Catalog /Pages 2 0 R >>");
    out.end();
    QByteArray kids;
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        kids += QByteArray::number(pageObject(i)) + " 0 R ";
    out.begin(2);
    out.append("<< /Type /Pages /Kids [ " + kids + "] /Count " +
               QByteArray::number(m_pages.size()) + " >>");
    out.end();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        const Page &page = m_pages[i];
        const int object = pageObject(i);
        out.begin(object);
        // Each page names its own image /Im0 in its resources, so every content stream draws it by
        // that same name.
        out.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(page.size.width()) +
                   " " + number(page.size.height()) + "] /Resources << /XObject << /Im0 " +
                   QByteArray::number(object + 2) + " 0 R >> >> /Contents " +
                   QByteArray::number(object + 1) + " 0 R >>");
        out.end();
        // PDF measures from the page's bottom left corner.
        const QByteArray content = "q " + number(page.target.width()) + " 0 0 " +
                                   number(page.target.height()) + " " + number(page.target.left()) +
                                   " " + number(page.size.height() - page.target.bottom()) +
                                   " cm /Im0 Do Q";
        // The content's cm matrix scales the image's unit square to the target's size and moves it
        // to the target's lower left corner. On a page 842 high, a target whose bottom is at 800
        // stands at y 42.
        out.begin(object + 1);
        out.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                   "\nendstream");
        out.end();
        out.begin(object + 2);
        // /Width and /Height are the pixel size given to addPage. They are not read from the JPEG.
        out.append("<< /Type /XObject /Subtype /Image /Width " +
                   QByteArray::number(page.pixels.width()) + " /Height " +
                   QByteArray::number(page.pixels.height()) +
                   " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                   QByteArray::number(page.jpeg.size()) + " >>\nstream\n");
        out.append(page.jpeg);
        out.append("\nendstream");
        out.end();
    }
    // Object 1, the catalogue, is named as the root.
    return out.finish(1);
}
