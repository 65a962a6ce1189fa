// A read-only view for long logs: the text is a list of lines of which only
// the visible ones are measured and painted; vertical scrolling by whole
// lines, horizontal by pixels. Forward search for a regular expression (the
// match painted red), line information in a label, saving as a text file. The
// buttons, the search field and the label belong to the enclosing window.
#pragma once

#include <QAbstractScrollArea>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

class QZEBLogView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum PutFlag { Append = 1, AppendEmptyLine = 2, Refresh = 4 };

    explicit QZEBLogView(QWidget* parent = nullptr);
    ~QZEBLogView() override;

    void setControls(QPushButton* clearButton, QPushButton* saveButton, QPushButton* findButton,
                     QLineEdit* searchField, QLabel* infoLabel, const QString& saveCaption);
    void releaseControls();

    void putText(const QString& text, int flags);
    void findPattern(const QString& pattern);

    const QStringList& lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    int matchColumn() const { return m_matchColumn; }
    int matchLength() const { return m_matchLength; }
    int searchLine() const { return m_searchLine; }
    int visibleLines() const;
    int firstVisibleLine() const;
    int lastVisibleLine() const;
    int lineSpacing() const;
    QTimer* infoTimer() { return &m_infoTimer; }

signals:
    void lineRangeChanged();
    void lineClicked(int line);
    void lineFound(int line);

public slots:
    void setText(const QString& text);
    void addLine(const QString& text);
    void addString(const QString& text);
    void clearText();
    void saveText();
    void findExpression();
    void updateFindButton();
    void showLineRange();
    void showLineFound(int line);
    void showLineClicked(int line);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateVerticalRange();
    void updateHorizontalRange();
    void bringIntoView(int line);
    int usableHeight() const;
    int usableWidth() const;

    QPushButton* m_clearButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_findButton = nullptr;
    QLineEdit* m_searchField = nullptr;
    QLabel* m_infoLabel = nullptr;
    QString m_saveCaption;
    QStringList m_lines;
    QRegularExpression m_expression;
    QTimer m_infoTimer;
    int m_matchColumn = 0;
    int m_matchLength = 0;
    int m_searchLine = 0;
    bool m_matched = false; // the search state holds a match (zero-length ones included)
};
