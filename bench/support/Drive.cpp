#include "Drive.h"

#include "widgets/Screen.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace drive {

namespace {

    // Counts the paint events of the widgets of one window.
    class PaintCounter : public QObject {
    public:
        QPointer<QWidget> window;
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && window && watched->isWidgetType()
                && static_cast<QWidget*>(watched)->window() == window)
                ++paints;
            return false;
        }
    };

    PaintCounter& paintCounter()
    {
        static PaintCounter* counter = [] {
            auto* c = new PaintCounter;
            qApp->installEventFilter(c);
            return c;
        }();
        return *counter;
    }

    QStringList& unexpected()
    {
        static QStringList texts;
        return texts;
    }

    // The notice (TfrmAviso, button GB1) and the question (TfrmAviso3, button gb1 = no).
    class BoxWatcher : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Show || !watched->isWidgetType())
                return false;
            const QString name = watched->objectName();
            const char* button = name == QLatin1String("TfrmAviso") ? "GB1"
                : name == QLatin1String("TfrmAviso3")               ? "gb1"
                                                                    : nullptr;
            if (!button)
                return false;
            auto* box = static_cast<QWidget*>(watched);
            QStringList texts;
            for (const QLabel* l : box->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    texts << l->text();
            unexpected() << QStringLiteral("%1: %2").arg(name, texts.join(QLatin1Char(' ')));
            QPointer<QWidget> guarded(box);
            QTimer::singleShot(0, box, [guarded, button] {
                if (guarded && guarded->isVisible())
                    if (auto* b = guarded->findChild<QWidget*>(QLatin1String(button)))
                        QTest::mouseClick(b, Qt::LeftButton);
            });
            return false;
        }
    };

}

QWidget* screen(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    throw std::runtime_error(std::string("no screen ") + name);
}

QWidget* control(QWidget* window, const char* name)
{
    if (auto* w = window->findChild<QWidget*>(QLatin1String(name)))
        return w;
    throw std::runtime_error(std::string("no control ") + name + " in " + window->objectName().toStdString());
}

QWidget* control(const char* screenName, const char* name) { return control(screen(screenName), name); }

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

void click(const char* screenName, const char* controlName) { click(control(screenName, controlName)); }

void showScreen(QWidget* s)
{
    if (auto* program = qobject_cast<Screen*>(s))
        program->showScreen();
    else
        s->show();
}

void closeScreen(QWidget* s) { s->close(); }

bool visible(const char* screenName) { return screen(screenName)->isVisible(); }

void expectPaint(QWidget* window)
{
    PaintCounter& counter = paintCounter();
    counter.window = window;
    counter.paints = 0;
}

int settle()
{
    PaintCounter& counter = paintCounter();
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (counter.paints > 0)
            break;
    }
    const int paints = counter.paints;
    counter.window = nullptr;
    counter.paints = 0;
    return paints;
}

void watchBoxes()
{
    static BoxWatcher* watcher = nullptr;
    if (!watcher) {
        watcher = new BoxWatcher;
        qApp->installEventFilter(watcher);
    }
}

QStringList takeUnexpectedBoxes()
{
    QStringList texts = unexpected();
    unexpected().clear();
    return texts;
}

}
