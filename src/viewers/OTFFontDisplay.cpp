#include "viewers/OTFFontDisplay.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphview/QZEBffFontWidget.h"
#include "glyphview/QZEBffPrintLayout.h"

#include <QComboBox>
#include <QVBoxLayout>

OTFFontDisplay::OTFFontDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
    , m_encoding(new QComboBox(this))
    , m_grid(new QZEBffFontWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_encoding);
    layout->addWidget(m_grid, 1);
    connect(m_encoding, &QComboBox::currentIndexChanged, m_grid, &QZEBffFontWidget::setCmapSubtable);
    connect(m_grid, &QZEBffFontWidget::takeNode, this, &OTFFontDisplay::takeNode);
    connect(m_grid, &QZEBffFontWidget::selectNode, this, &OTFFontDisplay::selectNode);
    resize(640, 480);
}

OTFFontDisplay::~OTFFontDisplay() = default;

QZEBffOTF* OTFFontDisplay::otf() const
{
    return m_file;
}

void OTFFontDisplay::setOTF(QZEBffOTF* file, uint fontIndex)
{
    m_file = file;
    m_fontIndex = fontIndex;
    {
        // The combo lists the encodings of the font now shown: glyph index
        // order first, then the font's own in the font's order.
        const QSignalBlocker quiet(m_encoding);
        m_encoding->clear();
        if (file) {
            m_encoding->addItem(file->encodingName(fontIndex, -1));
            for (int i = 0; i < file->encodingCount(fontIndex); ++i)
                m_encoding->addItem(file->encodingName(fontIndex, i));
        }
    }
    m_grid->setFontInfo(file, fontIndex);
    setWindowTitle(m_grid->windowTitle());
}

void OTFFontDisplay::print()
{
    // Filled glyphs without antialiasing on paper.
    const int flags = (m_grid->showFlags & ~0x40000) | 0x20000;
    QZEBffPrintLayout layout;
    layout.printFontOverview(this, m_file, m_fontIndex, m_encoding->currentIndex() - 1, QString(), QString(), flags,
                             m_grid->columns, m_grid->zoomIndex);
}
