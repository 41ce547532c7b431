// An add-in program for the launcher's tests: one window that, like a program with unsaved work,
// asks before it closes. Each close request appends "asked" to the file named by the first
// argument; with "--keep" the answer is to stay open (the user cancelled), otherwise it quits.
// Ended by a signal it writes nothing.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QWidget>

namespace {

class CProbeWindow : public QWidget {
public:
    CProbeWindow(QString path, bool bKeep) : m_path(std::move(path)), m_bKeep(bKeep) { setWindowTitle("Add-in probe"); }

protected:
    void closeEvent(QCloseEvent* pEvent) override {
        QFile file(m_path);
        if (file.open(QIODevice::Append)) file.write("asked\n");
        file.close();
        if (m_bKeep) pEvent->ignore();
        else pEvent->accept();
    }

private:
    QString m_path;
    bool m_bKeep;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) return 2;
    CProbeWindow window(args.at(1), args.contains("--keep"));
    window.resize(200, 100);
    window.show();
    return QApplication::exec();
}
