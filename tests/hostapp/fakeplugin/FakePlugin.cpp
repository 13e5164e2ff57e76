// A plug-in for the host program's tests, loaded by trel-import like the real one.
//   "FAKE-Panel": a panel with selectUnit (inch, cm and mm only) and editScale,
//                 whose validator takes percentages up to 1000 %;
//   "FAKE-Bare":  a panel without those widgets;
//   "FAKE-None":  no panel.
// An import of an empty file fails with an error line; a file that begins with
// "throw" throws; any other file gives one piece named after the panel's state,
// progress 50 and 100, two message lines and a warning box.
#include "TrelDB/Document.h"
#include "ZelCore/Importer.h"
#include "ZelCore/TextLineComposer.h"
#include "ZelCore/ZelApplication.h"
#include "ZelCore/ZelLocale.h"

#include <QComboBox>
#include <QIODevice>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QValidator>
#include <QVBoxLayout>
#include <stdexcept>

using namespace ZelSystem;

namespace {

// Parsed percentages are fractions, with 100 % as 1.0, so the limit of 10.0 means 1000 %: "50"
// gives 0.5 and is acceptable, "2000" gives 20.0 and isn't. A refused text is Intermediate and not
// Invalid, which lets a user go on typing.
class PercentValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        ZelLocale::ParseResult const r = ZelLocale().parsePercentage(input.trimmed());
        return r.ok && r.complete && r.value <= 10.0 ? Acceptable : Intermediate;
    }
    // Needs just a parsed value, not a complete one as validate() does, and rewrites it in the
    // standard form. A value above the limit is rewritten too and stays unacceptable; text without
    // a value is left alone.
    void fixup(QString& input) const override
    {
        ZelLocale::ParseResult const r = ZelLocale().parsePercentage(input.trimmed());
        if (r.ok)
            input = ZelLocale().formatPercentage(r.value, ZelLocale::WithUnit);
    }
};

// Without a composer for the level the message is dropped.
void say(int level, wchar_t const* text)
{
    TextLineComposer<wchar_t>* composer = GetInlineHelp(level);
    if (!composer)
        return;
    composer->stream << text;
    TextLineComposer<wchar_t>::TextLine line(composer);
}

class FakeImporter : public Importer {
public:
    // Leaves early by name: FAKE-None keeps a null panel, FAKE-Panel gets both widgets, and
    // another name gets an empty panel.
    explicit FakeImporter(QString const& name)
    {
        if (name == QLatin1String("FAKE-None"))
            return;
        m_panel = new QWidget;
        new QVBoxLayout(m_panel);
        if (name != QLatin1String("FAKE-Panel"))
            return;
        QComboBox* unit = new QComboBox(m_panel);
        unit->setObjectName("selectUnit");
        unit->addItem("Inch", 0);
        unit->addItem("Centimeter", 1);
        unit->addItem("Millimeter", 2);
        QLineEdit* scale = new QLineEdit(m_panel);
        // The object names are the contract: importDocument() finds the widgets by them.
        scale->setObjectName("editScale");
        scale->setText(ZelLocale().formatPercentage(1.0, ZelLocale::WithUnit));
        scale->setValidator(new PercentValidator(m_panel));
        m_panel->layout()->addWidget(unit);
        m_panel->layout()->addWidget(scale);
    }
    // The QPointer turns null if the panel was destroyed elsewhere, so it isn't deleted twice.
    ~FakeImporter() override { delete m_panel.data(); }

    bool canImport(Document const&) const override { return true; }
    QWidget* optionsPanel() override { return m_panel; }

    bool importDocument(Document& document, QIODevice* device, QString const&) override
    {
        QByteArray const text = device->readAll();
        // Logged before the content is checked, so the text appears for failing imports too.
        say(3, L"fake import");
        if (text.isEmpty()) {
            say(0, L"fake: empty file");
            return false;
        }
        if (text.startsWith("throw"))
            throw std::runtime_error("fake failure");
        ProgressReporter* progress = ZelApplication::instance()->mainWindow()->progressReporter();
        progress->reportProgress(0x80000, 50);
        QMessageBox::warning(ZelApplication::instance()->mainWindow(), "Fake", "fake box text");
        // Also stays in place for FAKE-Bare, whose panel has neither widget.
        QString name = QStringLiteral("no panel");
        if (m_panel) {
            QComboBox* unit = m_panel->findChild<QComboBox*>("selectUnit");
            QLineEdit* scale = m_panel->findChild<QLineEdit*>("editScale");
            // The scale text is inserted last, so its own percent sign can't be taken for a
            // placeholder.
            if (unit && scale)
                name = QStringLiteral("unit %1, scale %2").arg(unit->currentData().toInt()).arg(scale->text());
        }
        document.addPiece(document.createPiece(name));
        progress->reportProgress(0x80000, 100);
        say(1, L"fake done");
        return true;
    }

private:
    QPointer<QWidget> m_panel;
};

class FakeFactory : public ImporterFactory {
public:
    std::vector<QString> supportedFormats() const override { return {"FAKE-Panel", "FAKE-Bare", "FAKE-None"}; }
    bool describeFormat(QString const& name, FileFormat& format) const override
    {
        format.name = name;
        format.filter = "Fake (*.dxf)";
        format.key = name.toLower();
        format.id = 900;
        return true;
    }
    boost::shared_ptr<Importer> createImporter(QString const& name) override
    {
        return boost::shared_ptr<Importer>(new FakeImporter(name));
    }
};

} // namespace

// C linkage keeps the symbol name unmangled and the attribute exports it, so it can be looked up
// by name at run time.
extern "C" __attribute__((visibility("default"))) ImporterFactory* trelplugin()
{
    // Created on the first call and shared by later ones. The plug-in keeps ownership, so a caller
    // must not delete it.
    static FakeFactory factory;
    return &factory;
}
