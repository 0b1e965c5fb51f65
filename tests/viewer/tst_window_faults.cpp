// Faults a user met in the window, each through the real window: pastes and
// drops into every text control, a listing of 16,777,216 samples, the file
// dialogs' type names, a click below the file list, the scroll bar's thumb
// at the end, a trace past the last, and where the save dialog starts.
#include "remote/RemoteFile.h"
#include "segy/SegyFormat.h"
#include "tests/support/SegyWriter.h"
#include "tests/support/TestFiles.h"
#include "tests/viewer/TestWindow.h"
#include "viewer/UiSeams.h"

#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QStyleOptionSlider>
#include <QtTest>

#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

std::vector<unsigned char> Section(int traces, int16_t samples) {
    segytest::FileSpec spec;
    spec.numSamples = samples;
    segytest::SegyWriter writer(spec);
    for (int t = 0; t < traces; ++t)
        writer.AddNumberedTrace(t);
    return writer.Bytes();
}

long PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Where the thumb of `bar` ends and where its track ends, in pixels.
std::pair<int, int> ThumbAndTrackEnds(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.subControls = QStyle::SC_All;
    const QStyle* style = bar->style();
    return {style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
                .right(),
            style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar)
                .right()};
}

} // namespace

class WindowFaultsTest : public QObject {
    Q_OBJECT

private:
    segytest::ScratchDir dir_;
    RecordingUserInterface ui_;
    std::unique_ptr<TVantrel> w_;

private slots:
    void init() {
        ui_ = RecordingUserInterface();
        w_ = StartTestWindow(ui_);
    }
    void cleanup() { w_.reset(); }

    void everyTextControlSurvivesPastesAndDrops() {
        // Qt 6.4's own memo crashes on a paste of nothing: every memo of the
        // window is the safe one, and none takes anything but text.
        const QList<QPlainTextEdit*> memos = w_->findChildren<QPlainTextEdit*>();
        QVERIFY(memos.size() >= 2);
        const QString huge(4 << 20, QLatin1Char('x'));
        for (QPlainTextEdit* memo : memos) {
            QVERIFY2(qobject_cast<PasteSafeTextEdit*>(memo), qPrintable(memo->objectName()));
            const QString before = memo->toPlainText();
            QGuiApplication::clipboard()->clear();
            memo->paste();
            QGuiApplication::clipboard()->setMimeData(new QMimeData);
            memo->paste();
            QMimeData image;
            image.setImageData(QImage(2, 2, QImage::Format_RGB32));
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &image, Qt::LeftButton, {});
            QCoreApplication::sendEvent(memo->viewport(), &drop);
            QCOMPARE(memo->toPlainText(), before);
            // A huge paste is cut where it would freeze the window.
            QGuiApplication::clipboard()->setText(huge);
            memo->paste();
            QCOMPARE(memo->toPlainText().size(),
                     before.size() +
                         (memo->isReadOnly() ? 0 : PasteSafeTextEdit::kMaxPastedCharacters));
        }
        for (QLineEdit* edit : w_->findChildren<QLineEdit*>()) {
            QGuiApplication::clipboard()->clear();
            edit->paste();
        }
    }

    void anAddressAsTheFirstArgumentOpensOnceTheWindowShows() {
        // A server that may be slow is not asked before the window and its
        // progress dialog are up; then the address opens as if browsed to.
        remote::EnableLocations();
        RecordingUserInterface ui;
        TVantrel window(QStringList{QStringLiteral("vantrel"),
                                    QStringLiteral("http://me:topsecret@127.0.0.1:1/line.sgy"),
                                    QString::fromLatin1(kLaunchCode)},
                        ui);
        QVERIFY(window.SegyPathED->text().isEmpty());
        QVERIFY(ui.messages.empty());
        window.show();
        QTRY_COMPARE(ui.messages.size(), 1);
        QCOMPARE(window.SegyPathED->text(), QStringLiteral("http://127.0.0.1:1/"));
        QVERIFY(ui.messages.front().startsWith(
            QStringLiteral("Cannot read \"http://127.0.0.1:1/line.sgy\".")));
    }

    void anAddressThatCannotBeReadSaysWhyAndNothingElse() {
        // Browsing to an address whose server is down: one message naming
        // it without the password, the path edit without it either, and a
        // window that goes on working.
        remote::EnableLocations();
        ui_.openAnswer = QStringLiteral("http://me:topsecret@127.0.0.1:1/line.sgy");
        w_->SegyBrowseBtnClick();
        QCOMPARE(w_->SegyPathED->text(), QStringLiteral("http://127.0.0.1:1/"));
        QCOMPARE(w_->SegyFileLB->count(), 1);
        QCOMPARE(ui_.messages.size(), 1);
        QVERIFY2(ui_.messages.front().startsWith(
                     QStringLiteral("Cannot read \"http://127.0.0.1:1/line.sgy\".")),
                 qPrintable(ui_.messages.front()));
        QVERIFY(!ui_.messages.front().contains(QStringLiteral("topsecret")));
        QVERIFY(w_->MessageLbl->isVisible());
        // A presigned address: listed by its name, named in the message
        // with its signature hidden, its query kept for the opening.
        ui_.messages.clear();
        ui_.openAnswer = QStringLiteral(
            "http://127.0.0.1:1/b/line.sgy?X-Amz-Credential=AKID/x&X-Amz-Signature=f00d");
        w_->SegyBrowseBtnClick();
        QCOMPARE(w_->SegyPathED->text(), QStringLiteral("http://127.0.0.1:1/b/"));
        QCOMPARE(w_->SegyFileLB->item(0)->text(), QStringLiteral("line.sgy"));
        QCOMPARE(ui_.messages.size(), 1);
        QVERIFY2(ui_.messages.front().startsWith(QStringLiteral(
                     "Cannot read \"http://127.0.0.1:1/b/line.sgy?X-Amz-Credential=***&"
                     "X-Amz-Signature=***\".")),
                 qPrintable(ui_.messages.front()));
        QVERIFY(w_->SegyFileLB->toolTip().isEmpty());
        // A store that cannot list the objects beside one: the file alone,
        // and the list's tooltip says why.
        qputenv("AWS_ENDPOINT_URL", "http://127.0.0.1:1");
        ui_.openAnswer = QStringLiteral("s3://bucket/line.sgy");
        w_->SegyBrowseBtnClick();
        qunsetenv("AWS_ENDPOINT_URL");
        QCOMPARE(w_->SegyFileLB->count(), 1);
        QVERIFY2(w_->SegyFileLB->toolTip().startsWith(
                     QStringLiteral("The files beside this one could not be listed. The store "
                                    "could not be read: Couldn't connect")),
                 qPrintable(w_->SegyFileLB->toolTip()));
        QCOMPARE(ui_.messages.size(), 2);
        QVERIFY(segytest::WriteBytes(dir_.File("local.sgy"), Section(20, 10)));
        BrowseTo(*w_, ui_, dir_.File("local.sgy"));
        QVERIFY(!w_->MessageLbl->isVisible());
        QCOMPARE(w_->State.NumTraces, int64_t{20});
    }

    void aTraceOfMillionsOfSamplesListsAtOnce() {
        // Two traces of 16,777,216 IEEE samples (a sparse file): the list
        // makes only the lines it shows, in bounded memory.
        constexpr int32_t kSamples = 1 << 24;
        segytest::FileSpec spec;
        spec.encoding = segytest::SampleEncoding::IeeeFloat;
        spec.revisionMajor = 2;
        segytest::SegyWriter writer(spec);
        writer.SetBinary32(segy::kBinExtSamplesPerTraceOffset, kSamples);
        const std::string path = dir_.File("das.sgy");
        QVERIFY(writer.WriteTo(path));
        QVERIFY(segytest::Resize(path, 3600 + 2 * (240 + 4 * int64_t{kSamples})));
        BrowseTo(*w_, ui_, path);
        QCOMPARE(w_->State.NumSamples, kSamples);
        const long before = PeakResidentMiB();
        w_->ActivatePage(kTracePage);
        w_->TrcSelED->setText(QStringLiteral("1"));
        w_->TrcValLB->grab();
        w_->TrcValLB->scrollToBottom();
        w_->TrcValLB->grab();
        QCOMPARE(w_->TrcValLB->count(), kSamples);
        QCOMPARE(w_->TrcValLB->ItemText(kSamples - 1), QStringLiteral("16777215 : 0.00000000"));
        QVERIFY2(PeakResidentMiB() - before < 64,
                 qPrintable(QString::number(PeakResidentMiB() - before)));
    }

    void theFileDialogsNameFilesWithoutReadingThem() {
        // Qt's provider reads a file to guess its type, and a read of a
        // device-like entry never returns: ours goes by name and kind only.
        const std::string png = dir_.File("notes.txt");
        QVERIFY(segytest::WriteBytes(png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
        const std::string pipe = dir_.File("pipe.sgy");
        QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
        QFileDialog dialog;
        PrepareFileDialog(dialog, w_->SD1);
        const auto* icons = dynamic_cast<const NameOnlyIconProvider*>(dialog.iconProvider());
        QVERIFY(icons);
        const QString text = icons->type(QFileInfo(QString::fromStdString(png)));
        QVERIFY2(!text.contains(QStringLiteral("PNG")), qPrintable(text));
        QVERIFY(!icons->type(QFileInfo(QString::fromStdString(pipe))).isEmpty());
        QVERIFY(!icons->icon(QFileInfo(QString::fromStdString(pipe))).isNull());
    }

    void aClickBelowTheFileListKeepsTheOpenFile() {
        const segytest::ScratchDir folder; // two files only: row 1 is the last
        QVERIFY(segytest::WriteBytes(folder.File("a.sgy"), Section(3, 10)));
        QVERIFY(segytest::WriteBytes(folder.File("b.sgy"), Section(512, 1)));
        BrowseTo(*w_, ui_, folder.File("b.sgy"));
        const QRect last = w_->SegyFileLB->visualRect(w_->SegyFileLB->model()->index(1, 0));
        QTest::mouseClick(w_->SegyFileLB->viewport(), Qt::LeftButton, {},
                          QPoint(last.center().x(), last.bottom() + 20));
        QTest::mouseClick(w_->SegyFileLB->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(last.center().x(), last.bottom() + 20));
        QCOMPARE(w_->SegyFileLB->selectedItems().size(), 1);
        QCOMPARE(w_->SelectedFilePath(), folder.File("b.sgy"));
        // So the format controls still recount the selected file: 124928
        // bytes of traces hold 518 traces of 241 bytes.
        w_->DataBytesCB->setCurrentIndex(0);
        w_->DataBytesCBChange();
        QCOMPARE(w_->TracesED->text(), QStringLiteral("518"));
    }

    void theThumbReachesTheEndOfItsTrack() {
        QVERIFY(segytest::WriteBytes(dir_.File("wide.sgy"), Section(400, 10)));
        BrowseTo(*w_, ui_, dir_.File("wide.sgy"));
        w_->ActivatePage(kDataPage);
        for (const bool zoomedOut : {false, true}) {
            w_->ZoomBtn->setChecked(zoomedOut);
            w_->ZoomBtnClick();
            QCOMPARE(w_->HScrollBar->maximum(), zoomedOut ? 200 : 300);
            w_->HScrollBar->triggerAction(QAbstractSlider::SliderToMaximum);
            const auto [thumb, track] = ThumbAndTrackEnds(w_->HScrollBar);
            QCOMPARE(thumb, track);
        }
    }

    void aTracePastTheLastListsNothing() {
        QVERIFY(segytest::WriteBytes(dir_.File("three.sgy"), Section(3, 10)));
        BrowseTo(*w_, ui_, dir_.File("three.sgy"));
        w_->TrcSelED->setText(QStringLiteral("2"));
        QCOMPARE(w_->TrcValLB->count(), 10);
        w_->TrcSelED->setText(QStringLiteral("3"));
        QCOMPARE(w_->TrcValLB->count(), 0);
        QCOMPARE(ui_.beeps, 1);
    }

    void moreThanTwoBillionTraces() {
        // Revision 2 counts traces in 64 bits: 2^31 + 1012 one-byte traces
        // (a sparse file) show whole, and the bar reaches the last one.
        constexpr int64_t kTraces = (int64_t{1} << 31) + 1012;
        segytest::FileSpec spec;
        spec.numSamples = 1;
        spec.encoding = segytest::SampleEncoding::Int8;
        const std::string path = dir_.File("huge.sgy");
        QVERIFY(segytest::SegyWriter(spec).WriteTo(path));
        QVERIFY(segytest::Resize(path, 3600 + kTraces * 241));
        BrowseTo(*w_, ui_, path);
        QCOMPARE(w_->TracesED->text(), QStringLiteral("2147484660"));
        QCOMPARE(w_->HScrollBar->maximum(), INT32_MAX);
        w_->ActivatePage(kDataPage);
        w_->HScrollBar->triggerAction(QAbstractSlider::SliderToMaximum);
        w_->PB1->grab();
        // The Trace page counts from the last window's first trace.
        w_->TrcSelED->setText(QStringLiteral("99"));
        QCOMPARE(w_->TrcValLB->count(), 1);
        w_->TrcSelED->setText(QStringLiteral("100"));
        QCOMPARE(w_->TrcValLB->count(), 0);
        QVERIFY(ui_.messages.isEmpty());
    }

    void theSaveDialogStartsBesideTheFile() {
        QVERIFY(segytest::WriteBytes(dir_.File("export.sgy"), Section(3, 10)));
        BrowseTo(*w_, ui_, dir_.File("export.sgy"));
        w_->ExportDebugFileBtn->click();
        QCOMPARE(ui_.saveRequests.size(), 1);
        QCOMPARE(QDir(ui_.saveRequests[0].initialFolder),
                 QDir(QString::fromStdString(dir_.File(""))));
    }
};

QTEST_MAIN(WindowFaultsTest)
#include "tst_window_faults.moc"
