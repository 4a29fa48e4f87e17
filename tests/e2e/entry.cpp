// A plain Qt text entry for the end-to-end tests: it tells on standard output what an input
// method does to it (each pre-edit, each commit), so a test can see that the method is on and
// in which mode, through the same Qt input context as the drill.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <cstdio>

namespace {

void tell(const char* what, const QString& text) {
    std::printf("%s [%s]\n", what, text.toUtf8().constData());
    std::fflush(stdout);
}

class Entry : public QLineEdit {
protected:
    void inputMethodEvent(QInputMethodEvent* event) override {
        tell("preedit", event->preeditString());
        if (!event->commitString().isEmpty())
            tell("commit", event->commitString());
        QLineEdit::inputMethodEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        tell("focus", text());
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Entry entry;
    entry.setWindowTitle(QStringLiteral("entry"));
    entry.resize(240, 40);
    QObject::connect(&entry, &QLineEdit::textChanged,
                     [](const QString& text) { tell("text", text); });
    entry.show();
    return QApplication::exec();
}
