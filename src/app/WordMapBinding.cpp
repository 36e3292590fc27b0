#include "WordMapBinding.h"

#include "Anchors.h"
#include "Dictionary.h"
#include "Options.h"
#include "ResultView.h"
#include "WordMap.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace {
const QString optionName = QStringLiteral("WordMap");
const QString mapName = QStringLiteral("Карта слова");
const QString menuCaption = QStringLiteral("&Карта слова");
} // namespace

WordMapBinding::WordMapBinding(Options& options, QMenu* menu, QWidget* resultBox, ResultView* resultArea,
                               std::function<void()> reanalyse)
    : QObject(resultBox), options_(options), resultBox_(resultBox), resultArea_(resultArea),
      reanalyse_(std::move(reanalyse)) {
    options_.declare(optionName, false);
    action_ = menu->addAction(menuCaption);
    action_->setObjectName(QStringLiteral("WordMapItem"));
    action_->setCheckable(true);
    connect(action_, &QAction::toggled, this, [this](bool on) {
        setOn(on);
        options_.set(optionName, on);
    });
    connect(&options_, &Options::loaded, this, [this] { action_->setChecked(options_.flag(optionName)); });
}

void WordMapBinding::createMap() {
    map_ = new WordMap(resultBox_->parentWidget());
    map_->setObjectName(QStringLiteral("WordMap1"));
    map_->setAccessibleName(mapName);
    map_->hide();
    // In the Tab order just before the result area, as it lies just above it.
    if (QWidget* before = resultArea_->previousInFocusChain())
        QWidget::setTabOrder(before, map_);
    QWidget::setTabOrder(map_, resultArea_);
    connect(map_, &WordMap::barActivated, this, &WordMapBinding::selectLineOf);
    resultViewport_ = resultArea_->viewport();
    resultViewport_->installEventFilter(this);
    resultArea_->installEventFilter(this);
}

void WordMapBinding::setOn(bool on) {
    if (on == on_)
        return;
    if (!map_)
        createMap();
    on_ = on;
    // The map takes the top of the result box's place; the box keeps its sides and bottom.
    // The box gets back exactly what it gave, whatever the skin has done to the map since.
    const int height = on ? map_->preferredHeight() : takenHeight_;
    takenHeight_ = height;
    const QRect box = resultBox_->geometry();
    if (on) {
        map_->setGeometry(box.x(), box.y(), box.width(), height);
        resultBox_->setGeometry(box.adjusted(0, height, 0, 0));
        Anchors::set(map_, Anchors::Left | Anchors::Top | Anchors::Right);
    } else {
        resultBox_->setGeometry(box.adjusted(0, -height, 0, 0));
        map_->clear();
        lineStarts_.clear();
    }
    Anchors::set(resultBox_, Anchors::all());
    map_->setVisible(on);
    if (action_->isChecked() != on)
        action_->setChecked(on);
    // Once the window shows, the map turned on draws the word the result area shows.
    if (on && !listing_ && resultArea_->isVisible() && reanalyse_)
        reanalyse_();
}

bool WordMapBinding::showAnalysis(const Dictionary& dictionary, const QString& word, LineList& out,
                                  bool pieces) {
    listing_ = false;
    if (!on_)
        return false;
    std::vector<AnalysisLine> lines = dictionary.AnalysisLines(word, pieces);
    out.Clear();
    lineStarts_.clear();
    lineStarts_.reserve(lines.size());
    qsizetype at = 0;
    for (const AnalysisLine& line : lines) {
        out.Add(line.text);
        lineStarts_.push_back(at);
        at += line.text.size() + 2; // and its "\r\n"
    }
    map_->setAnalysis(word, std::move(lines));
    return true;
}

void WordMapBinding::clear() {
    if (!on_)
        return;
    lineStarts_.clear();
    map_->clear();
}

void WordMapBinding::listingShown() {
    listing_ = true;
    clear();
}

void WordMapBinding::selectLineOf(int bar) {
    if (bar < 0 || static_cast<std::size_t>(bar) >= lineStarts_.size())
        return;
    const qsizetype start = lineStarts_[static_cast<std::size_t>(bar)];
    // The caret at the line's start, so that scrolling shows its beginning.
    resultArea_->setSelection(start + map_->line(bar).text.size(), start);
}

void WordMapBinding::markBarAtCaret() {
    if (!on_ || lineStarts_.empty())
        return;
    const qsizetype caret = resultArea_->cursorPosition();
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), caret);
    if (after == lineStarts_.begin())
        return;
    map_->setCurrentBar(static_cast<int>(after - lineStarts_.begin()) - 1);
}

bool WordMapBinding::eventFilter(QObject* watched, QEvent* event) {
    // Only pointers are compared: the area may be in its destructor when its last events come.
    const bool clicked = event->type() == QEvent::MouseButtonRelease && watched == resultViewport_ &&
                         static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (clicked || (event->type() == QEvent::KeyRelease && watched == resultArea_))
        markBarAtCaret();
    return QObject::eventFilter(watched, event);
}
