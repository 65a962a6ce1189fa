#include "browser/QZEBffDumper.h"
#include "app/QZEBLogView.h"
#include "app/QZEBProgress.h"
#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "dumper/dump_sink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

const QString xmlKey = QStringLiteral("/display/textdumper/xml");
const QString geometryKey = QStringLiteral("/display/textdumper/geometry");

} // namespace

QZEBffDumper::QZEBffDumper(QWidget* parent, Qt::WindowFlags flags)
    : QZEBDisplay(parent, flags)
{
    setupUi(this);
    // Restored before any connection exists, so the check box makes no dump.
    syncSettings(false);
    m_logview->setControls(nullptr, m_button_save, m_button_find, m_edit_find, m_label_status,
                           tr("Dump File Format Node"));
    connect(m_xml_checkbox, &QCheckBox::toggled, this, &QZEBffDumper::updateContents);
    connect(&m_node, qOverload<const char*>(&QZEBffXNode::formatChanged), this, &QZEBffDumper::watchFormat);
    connect(&m_node, &QZEBffXNode::droppedOwner, this, &QWidget::close);
}

QZEBffDumper::~QZEBffDumper() = default;

QString QZEBffDumper::text() const
{
    return m_logview->lines().join(QLatin1Char('\n'));
}

void QZEBffDumper::setNode(QZEBffNode* node)
{
    m_node.setNode(node);
    setWindowTitle(QZEBff::fileTitle(node));
    disconnect(m_titleFollower);
    if (auto* file = qobject_cast<QZEBffFile*>(m_node.owner()))
        m_titleFollower = connect(file, &QZEBffFile::filePathChanged, this,
                                  [this] { setWindowTitle(QZEBff::fileTitle(m_node.validate())); });
    updateContents(m_xml_checkbox->isChecked());
}

namespace {

// The text held, without the piece of a line after its last line end.
QString wholeLines(const QByteArray& bytes)
{
    const qsizetype end = bytes.lastIndexOf('\n');
    return QString::fromLocal8Bit(end < 0 ? QByteArray() : bytes.left(end + 1));
}

} // namespace

QString QZEBffDumper::cutOffNote(qint64 limit)
{
    return tr("[NOTE] The dump stops here: it is longer than %1 bytes.").arg(limit);
}

QString QZEBffDumper::cutOffTopNote(qint64 limit)
{
    return tr("[NOTE] This dump is cut off: it is longer than %1 bytes, and only its head is shown.").arg(limit);
}

QString QZEBffDumper::cancelledNote()
{
    return tr("[NOTE] The dump was cancelled here.");
}

QString QZEBffDumper::heldText(const QZEBffDumpDevice& device, qint64 limit, bool* cutOff)
{
    if (cutOff)
        *cutOff = !device.cancelled() && device.cutOff();
    if (device.cancelled())
        return wholeLines(device.bytes()) + cancelledNote();
    if (device.cutOff())
        return wholeLines(device.bytes()) + cutOffNote(limit);
    return QString::fromLocal8Bit(device.bytes());
}

QString QZEBffDumper::xmlDump(QZEBffNode* node, qint64 limit, QZEBffDumpDevice::Progress progress, bool* cutOff)
{
    QZEBffDumpDevice device(limit, std::move(progress));
    {
        QTextStream stream(&device);
        node->dumpXml(stream, unsigned(-1), nullptr, nullptr);
        stream.flush();
    }
    return heldText(device, limit, cutOff);
}

bool QZEBffDumper::textDump(QZEBffNode* node, QString* text, QString* error, qint64 limit,
                            QZEBffDumpDevice::Progress progress, bool* cutOff)
{
    if (cutOff)
        *cutOff = false;
    // The dump covers every element, not only the one loaded.
    if (auto* list = qobject_cast<QZEBffList*>(node))
        list->selectElement(unsigned(-1));
    // The listings name their output by path: the path is bound to the
    // device, so that they write into it. The path lies in a private folder,
    // so that a node whose dump writes the file itself writes there and
    // nowhere else; the folder goes with what it holds.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kestoXXXXXX"));
    if (!dir.isValid()) {
        *error = dir.errorString();
        return false;
    }
    const QString name = dir.filePath(QStringLiteral("dump.txt"));
    const QByteArray path = QFile::encodeName(name);
    QZEBffDumpDevice device(limit, std::move(progress));
    {
        DumpSinkBinding binding(path.constData(), &device);
        node->dumpText(path.constData());
    }
    QFile in(name);
    if (in.exists() && !device.stopped()) {
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            *error = in.errorString();
            return false;
        }
        // Only the head that the bound leaves room for is read.
        device.write(in.read(limit - device.bytes().size() + 1));
    }
    *text = heldText(device, limit, cutOff);
    return true;
}

void QZEBffDumper::updateContents(bool xml)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (QZEBffNode* node = m_node.validate()) {
        QString text;
        bool cutOff = false;
        // A long dump shows its progress and can be cancelled; a short one
        // ends before the dialog would show.
        QZEBProgress progress(xml ? tr("Writing the XML dump ...") : tr("Writing the text dump ..."),
                              int(m_dump_limit >> 10), this);
        const auto step = [&progress](qint64 written) { return progress.step(int(written >> 10)); };
        if (xml) {
            text = xmlDump(node, m_dump_limit, step, &cutOff);
        } else {
            QString error;
            if (!textDump(node, &text, &error, m_dump_limit, step, &cutOff)) {
                // Said in the window too: an empty window would look like an empty table.
                text = tr("[ERROR] Cannot dump node \"%1\": %2")
                           .arg(QString::fromLatin1(node->nodePath()), error);
                postMessage(text, true);
            }
        }
        if (cutOff) {
            // Said where the user looks first: the window's top line and
            // the status line; the note at the dump's end stays too.
            text.prepend(cutOffTopNote(m_dump_limit) + QLatin1Char('\n'));
            postMessage(tr("[WARNING] The dump of node \"%1\" is longer than %2 bytes: only its head is shown.")
                            .arg(QString::fromLatin1(node->nodePath()))
                            .arg(m_dump_limit),
                        true);
        }
        m_logview->putText(text, QZEBLogView::Refresh);
    }
    QApplication::restoreOverrideCursor();
}

void QZEBffDumper::watchFormat(const char* path)
{
    if (m_xml_checkbox->isChecked() && QZEBff::pathsOverlap(path, m_node.path().constData()))
        updateContents(true);
}

void QZEBffDumper::syncSettings(bool save)
{
    if (save)
        QZEBSettings::setValue(xmlKey, m_xml_checkbox->isChecked());
    else
        m_xml_checkbox->setChecked(QZEBSettings::value(xmlKey, m_xml_checkbox->isChecked()).toBool());
    QZEBSettings::syncGeometry(geometryKey, this, save);
}

void QZEBffDumper::focusInEvent(QFocusEvent* event)
{
    QZEBDisplay::focusInEvent(event);
    emit focusChanged(true);
}

void QZEBffDumper::focusOutEvent(QFocusEvent* event)
{
    QZEBDisplay::focusOutEvent(event);
    emit focusChanged(false);
}
