#include "viewers/OTFFontDisplay.h"
#include "fontfile/QZEBffOTF.h"

#include <QLabel>
#include <QVBoxLayout>

OTFFontDisplay::OTFFontDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
    , m_label(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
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
    m_label->setText(file ? tr("Font %1 of \"%2\"").arg(QString::number(fontIndex + 1), file->filePath)
                          : QString());
}

void OTFFontDisplay::print()
{
}
