// The snapshot report page and its notes window, with a stand-in map, printer, screen capture
// and save dialog; the printed pages go to a PDF and become pictures under test-artifacts.

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "export/DlgGetPicture.h"
#include "export/DlgPrintNotes.h"
#include "export/PrintWnd.h"
#include "platform/afx/FileDialog.h"
#include "shell/GMap.h"
#include "platform/afx/PrintDialog.h"
#include "platform/win/WndTable.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/TestPump.h"
#include "tests/support/MissingTool.h"
#include "tests/support/SaveAnswer.h"
#include "tests/support/UnwritablePlaces.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace fs = std::filesystem;
using namespace exporttest;
using apptest::PrivateTree;
using apptest::W;

namespace
{
using vantor::test::CSaveAnswer;

// Answers the print dialog: a PDF file, or Cancel when no file is set.
class CPrintAnswer : public CPrintDialogResponder
{
public:
    // Counts every time the dialog is shown. While pdf is empty it answers FALSE, like Cancel,
    // which is how the first print in PrintsTwoPages is cancelled.
    BOOL Answer(DWORD, CString& pdfPath, WORD&) override
    {
        ++asks;
        if (pdf.empty())
            return FALSE;
        pdfPath = CString(pdf.c_str());
        return TRUE;
    }
    std::string pdf;
    int asks = 0;
};

// A snapshot of channel `n`: a coloured scene with its channel number.
void WriteSnapshot(const std::string& base, int n)
{
    QImage image(352, 240, QImage::Format_RGB32);
    // Hue is (n * 40) % 360, so channels 0 to 8 get hues 0 to 320 and each test picture has a
    // different colour.
    image.fill(QColor::fromHsv((n * 40) % 360, 90, 200));
    QPainter p(&image);
    p.fillRect(0, 150, 352, 90, QColor(90, 90, 96));
    p.fillRect(0, 190, 352, 6, Qt::white);
    p.setPen(Qt::black);
    QFont font("DejaVu Sans", 36, QFont::Bold);
    p.setFont(font);
    p.drawText(QRect(0, 20, 352, 100), Qt::AlignCenter, QString("CH %1").arg(n + 1));
    p.end();
    // The same picture is saved as both BMP and JPG under one base name; the SaveAs tests compare
    // saved copies byte for byte against these files.
    image.save(QString::fromStdString(base + ".bmp"), "BMP");
    image.save(QString::fromStdString(base + ".jpg"), "JPG");
}

class SnapshotReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSetting::GetInstance()->Load(L"");
        m_theme = std::make_unique<CPathManager>(W(m_tree.AppDir()).c_str());
        SetSkinTheme(m_theme.get());
        vantor::res::RegisterResourceTables();
        CGMap::Initialize();
        // Both responders are in place before any page opens, so save and print dialogs get their
        // answers from m_save and m_print.
        AfxSetFileDialogResponder(&m_save);
        AfxSetPrintDialogResponder(&m_print);
        // QImage::save does not create folders, so shots must exist before Snapshots writes into
        // it.
        fs::create_directories(m_tree.Child("shots"));
    }
    void TearDown() override
    {
        // A test may already have destroyed the page, so DestroyWindow runs only while a window
        // handle is left.
        if (m_page && m_page->m_hWnd)
            m_page->DestroyWindow();
        m_page.reset();
        // Teardown runs in the reverse order of SetUp: the responders go first, then the map, then
        // the theme.
        AfxSetFileDialogResponder(nullptr);
        AfxSetPrintDialogResponder(nullptr);
        CGMap::UnInitialize();
        SetSkinTheme(nullptr);
    }

    // Writes shot0, shot1 and so on, and returns the wide base names for the page. The narrow
    // names are appended to m_narrow, which the file checks read.
    std::vector<std::wstring> Snapshots(int count)
    {
        std::vector<std::wstring> bases;
        for (int i = 0; i < count; ++i) {
            const std::string base = m_tree.Child("shots") + "/shot" + std::to_string(i);
            WriteSnapshot(base, i);
            bases.push_back(W(base));
            m_narrow.push_back(base);
        }
        return bases;
    }

    void Open(int pictures)
    {
        m_bases = Snapshots(pictures);
        m_page = std::make_unique<CDlgGetPicture>();
        m_page->SetPictures(m_bases);
        // The driver number and the speed hold <, & and >, so the tests can see where text is
        // escaped and where it is kept as is.
        std::strcpy(m_page->m_stTerminal.szDriverNumber, "D-042 <night>");
        std::strcpy(m_page->m_stTerminal.szPlateNumber, "B-VT 23");
        m_page->m_strLongitude = L"13.4049540";
        m_page->m_strLatitude = L"52.5200066";
        m_page->m_strSpeed = L"52 km/h <&>";
        m_page->m_nDirection = 2;
        ASSERT_TRUE(m_page->Create(IDD_GET_PICTURE, nullptr));
        m_page->ShowWindow(SW_SHOW);
        // Waits until the map's vehicle id is no longer -1, so no test checks the page before the
        // map has its vehicle.
        ASSERT_TRUE(vantor::test::PumpUntil([this] { return m_page->GetMap().GetVehicleId() != -1; }));
    }

    CRect PictureRect(int i)
    {
        CRect r;
        m_page->GetPictureWnd(i)->GetWindowRect(&r);
        m_page->ScreenToClient(&r);
        return r;
    }

    PrivateTree m_tree{true};
    std::unique_ptr<CPathManager> m_theme;
    CBoxApp m_app;
    CSaveAnswer m_save;
    CPrintAnswer m_print;
    std::vector<std::wstring> m_bases;
    std::vector<std::string> m_narrow;
    std::unique_ptr<CDlgGetPicture> m_page;
};

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

void SaveShot(HWND hwnd, const char* name)
{
    // The Qt widget behind hwnd is found through the window table and grabbed. Qt picks the image
    // format from the file name's extension.
    vantor::win::Lookup(hwnd)->widget->grab().toImage().save(
        QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}
} // namespace

TEST(SnapshotGrid, RowsAndColumnsFollowThePictureCount)
{
    // Row and column counts for 0 to 9 pictures. For example, 3 pictures give a 2 by 2 grid with
    // one spare cell, 5 give 2 by 3, and 7 to 9 give 3 by 3.
    const int want[10][2] = {{1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 2}, {2, 3}, {2, 3}, {3, 3}, {3, 3}, {3, 3}};
    for (int n = 0; n <= 9; ++n) {
        int rows = -1, columns = -1;
        CDlgGetPicture::GetGridSize(n, rows, columns);
        EXPECT_EQ(rows, want[n][0]) << n;
        EXPECT_EQ(columns, want[n][1]) << n;
    }
}

TEST(SnapshotPlace, TheWindowsKeepTheirSizeWhereItFitsAndFitTheWorkAreaElsewhere)
{
    // Worked case for 1920 by 1080: two 683-wide windows take 1366, so left is (1920 - 1366) / 2 =
    // 277, and top is (1080 - 819) / 2 = 130.5, cut to 130. On 1366 by 768 the height is cut to
    // 768. On 1280 the width halves to 640. A panel moves the top down by its own height.
    const SIZE template_{683, 819};
    struct Case
    {
        const char* screen;
        RECT work;
        RECT page;
    } cases[] = {
        {"1920 x 1080", {0, 0, 1920, 1080}, {277, 130, 960, 949}},
        {"1366 x 768", {0, 0, 1366, 768}, {0, 0, 683, 768}},
        {"1280 x 800", {0, 0, 1280, 800}, {0, 0, 640, 800}},
        {"1920 x 1080 under a 40-pixel panel", {0, 40, 1920, 1080}, {277, 150, 960, 969}},
        {"1366 x 768 under a 30-pixel panel", {0, 30, 1366, 768}, {0, 30, 683, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Only the page's rectangle is returned; the test fixture shows the notes standing to its
        // right.
        const RECT page = CDlgGetPicture::PlaceBesideNotes(c.work, template_);
        EXPECT_EQ(page.left, c.page.left);
        EXPECT_EQ(page.top, c.page.top);
        EXPECT_EQ(page.right, c.page.right);
        EXPECT_EQ(page.bottom, c.page.bottom);
    }
}

TEST_F(SnapshotReport, NinePicturesFillAThreeByThreeGridBesideTheNotes)
{
    Open(9);
    CRect client;
    m_page->GetClientRect(&client);
    // The inner width leaves 10 pixels on each side. Each row is a third of it times 120 / 352.
    // For example, a width of 663 gives 221 * 120 / 352 = 75.3, cut to 75.
    const int width = client.Width() - 20;
    const int h = static_cast<int>(static_cast<double>(width) / 3 * 120 / 352);
    const CRect first = PictureRect(0), second = PictureRect(1), last = PictureRect(8);
    EXPECT_EQ(first.left, 10);
    EXPECT_EQ(second.left - first.right, 4); // the first gap between two cells
    EXPECT_EQ(PictureRect(2).left - second.right, 2);
    EXPECT_EQ(last.right, client.right - 10);
    // Three rows spanning exactly 3 * h means the rows touch, with no vertical gap.
    EXPECT_EQ(last.bottom - first.top, 3 * h);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(m_page->GetPictureWnd(i)->HasImage()) << i;

    // The notes window stands right beside the page, as large as it.
    CRect page, notes;
    m_page->GetWindowRect(&page);
    m_page->GetNotes()->GetWindowRect(&notes);
    EXPECT_EQ(notes.left, page.right);
    EXPECT_EQ(notes.top, page.top);
    EXPECT_EQ(notes.Size(), page.Size());

    // The vehicle's popup is HTML: the speed text from the page reaches it escaped.
    const CString popup = m_page->GetMap().MakePopupHtml(nullptr, m_page->m_strSpeed);
    // The speed must show up escaped, and the raw characters must not appear anywhere in the
    // popup.
    EXPECT_NE(popup.Find(L"52 km/h &lt;&amp;&gt;"), -1) << popup.ToUtf8();
    EXPECT_EQ(popup.Find(L"<&>"), -1);
    CString driver;
    m_page->GetDlgItemText(IDC_REPORT_DRIVER, driver);
    // The dialog text shows the driver number raw, after the label from resource string 11111.
    EXPECT_EQ(driver, CString((Text(11111) + L": D-042 <night>").c_str()));
    // Lets pending messages run so the windows are painted before they are grabbed.
    vantor::test::PumpFor(100);
    SaveShot(m_page->m_hWnd, "snapshot_report_page.png");
    SaveShot(m_page->GetNotes()->m_hWnd, "snapshot_report_notes.png");
}

// The test screen is smaller than the two windows: both stand whole in its work area, the
// page's title bar and buttons and the notes' buttons on screen.
TEST_F(SnapshotReport, BothWindowsStandWholeInTheWorkArea)
{
    Open(9);
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    CRect page, notes;
    m_page->GetWindowRect(&page);
    m_page->GetNotes()->GetWindowRect(&notes);
    // Both windows must lie fully inside the work area, even though the screen is smaller than the
    // two templates together.
    for (const CRect& r : {page, notes}) {
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
    }
    EXPECT_EQ(notes.left, page.right);
    EXPECT_EQ(notes.top, page.top);
    EXPECT_EQ(notes.Size(), page.Size());
    // Each window's controls are laid out inside it, the map between the grid and the button.
    struct Control
    {
        CWnd* window;
        UINT id;
    } controls[] = {{m_page.get(), IDC_REPORT_CENTER},
                    {m_page.get(), IDC_REPORT_MAP},
                    {m_page->GetNotes(), IDC_NOTES_PRINT},
                    {m_page->GetNotes(), IDC_NOTES_SAVE_AS},
                    {m_page->GetNotes(), IDC_NOTES_EDIT}};
    for (const Control& c : controls) {
        SCOPED_TRACE(c.id);
        CRect client, r;
        c.window->GetClientRect(&client);
        c.window->GetDlgItem(c.id)->GetWindowRect(&r);
        c.window->ScreenToClient(&r);
        // A height above zero fails any control that has been squeezed to nothing.
        EXPECT_GT(r.Height(), 0);
        EXPECT_GE(r.top, client.top);
        EXPECT_LE(r.bottom, client.bottom);
    }
}

TEST_F(SnapshotReport, FewPicturesLeaveBlackCellsThatDoNothing)
{
    Open(3);
    // Three pictures give a 2 by 2 grid, so cell 3 exists as an empty black cell and cell 4 is
    // hidden.
    EXPECT_TRUE(m_page->GetPictureWnd(3)->IsWindowVisible());
    EXPECT_FALSE(m_page->GetPictureWnd(3)->HasImage());
    EXPECT_FALSE(m_page->GetPictureWnd(4)->IsWindowVisible());
    // Selecting the empty cell keeps picture 0 current. Selecting cell 2 moves both the page and
    // the notes to that picture's BMP.
    m_page->SendMessage(WM_SNAPSHOT_SELECT, 3, 0);
    EXPECT_EQ(m_page->GetCurPicture(), 0);
    m_page->SendMessage(WM_SNAPSHOT_SELECT, 2, 0);
    EXPECT_EQ(m_page->GetCurPicture(), 2);
    EXPECT_EQ(m_page->GetNotes()->GetPicture(), CString((m_bases[2] + L".bmp").c_str()));
}

TEST_F(SnapshotReport, SaveAsCopiesTheChosenKindOnly)
{
    Open(2);
    m_page->SendMessage(WM_SNAPSHOT_SELECT, 1, 0);
    // The extension picks the kind, case-insensitively: saved.JPG gets the JPEG bytes, saved.bmp
    // the BMP bytes, and png writes nothing.
    const std::string jpg = m_tree.Child("saved.JPG"), bmp = m_tree.Child("saved.bmp"),
                      png = m_tree.Child("saved.png");
    m_save.path = CString(jpg.c_str());
    m_page->SaveAs();
    EXPECT_EQ(vantor::test::ReadFile(jpg), vantor::test::ReadFile(m_narrow[1] + ".jpg"));
    // With picture 1 of two selected, the proposed name starts with the plate number and an
    // underscore and ends in _2.
    EXPECT_TRUE(m_save.proposed.Left(8) == L"B-VT 23_" && m_save.proposed.Right(2) == L"_2")
        << m_save.proposed.ToUtf8();
    m_save.path = CString(bmp.c_str());
    m_page->SaveAs();
    EXPECT_EQ(vantor::test::ReadFile(bmp), vantor::test::ReadFile(m_narrow[1] + ".bmp"));
    m_save.path = CString(png.c_str());
    m_page->SaveAs();
    EXPECT_FALSE(fs::exists(png));
}

// Whatever the capture left under each name, the saved file is the kind its name says.
TEST_F(SnapshotReport, SaveAsWritesTheKindItsNameSays)
{
    Open(2);
    const QImage picture(QString::fromStdString(m_narrow[1] + ".bmp"));
    ASSERT_FALSE(picture.isNull());
    // The capture's pictures under each other's names.
    picture.save(QString::fromStdString(m_narrow[1] + ".bmp"), "JPG");
    picture.save(QString::fromStdString(m_narrow[1] + ".jpg"), "BMP");
    m_page->SendMessage(WM_SNAPSHOT_SELECT, 1, 0);
    const struct
    {
        const char* name;
        const char* magic;
        const char* format;
    } cases[] = {{"real.bmp", "BM", "BMP"}, {"real.jpg", "\xFF\xD8\xFF", "JPG"}};
    for (const auto& c : cases) {
        const std::string path = m_tree.Child(c.name);
        m_save.path = CString(path.c_str());
        m_page->SaveAs();
        const std::string bytes = vantor::test::ReadFile(path);
        EXPECT_EQ(bytes.substr(0, std::strlen(c.magic)), c.magic) << c.name;
        QImage saved;
        EXPECT_TRUE(saved.loadFromData(QByteArray::fromStdString(bytes), c.format)) << c.name;
        EXPECT_EQ(saved.size(), picture.size()) << c.name;
    }
}

// A picture that cannot be saved is named in a box with the system's reason and on one log
// line; a writable place then gets the JPEG.
TEST_F(SnapshotReport, SaveAsWhereNothingCanBeWrittenSaysWhy)
{
    Open(2);
    m_page->SendMessage(WM_SNAPSHOT_SELECT, 1, 0);
    const fs::path root = m_tree.Child("places");
    // The helper gets the log tag and the list of boxes to check, and runs SaveAs through its
    // callback.
    vantor::test::ExpectEveryUnwritablePlaceTold(root, "saved.jpg", "CDlgGetPicture::SaveAs---1", m_app.boxes,
                                                 [&] { m_page->SaveAs(); });

    // m_save is installed again so that the next dialog is answered with m_save.path.
    AfxSetFileDialogResponder(&m_save);
    const fs::path writable = root / "writable" / "saved.jpg";
    fs::create_directories(writable.parent_path());
    m_save.path = CString(writable.string().c_str());
    // Clearing the list means only boxes raised by this save are counted.
    m_app.boxes.clear();
    m_page->SaveAs();
    EXPECT_TRUE(m_app.boxes.empty());
    const QImage picture(QString::fromStdString(writable.string()), "JPG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QImage(QString::fromStdString(m_narrow[1] + ".bmp")).size());
}

TEST_F(SnapshotReport, PrintsTwoPagesWithMapPicturesAndNotes)
{
    Open(9);
    m_page->SendMessage(WM_SNAPSHOT_SELECT, 4, 0);
    CDlgPrintNotes* notes = m_page->GetNotes();
    notes->SetDlgItemText(IDC_NOTES_EDIT,
                          L"Stopped at the crossing at 08:14.\r\nDriver reported a flat tyre.\r\n"
                          L"Picture 5 shows the rear wheel.");
    vantor::test::PumpFor(100);

    // Cancelled print dialog: nothing is printed, the capture is still made.
    notes->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NOTES_PRINT, BN_CLICKED), 0);
    EXPECT_EQ(m_print.asks, 1);
    const CString firstCapture = m_page->GetMapImageFile();
    ASSERT_FALSE(firstCapture.IsEmpty());
    const std::string firstPath = firstCapture.ToUtf8();
    ASSERT_TRUE(fs::exists(firstPath));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(firstPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    m_print.pdf = (vantor::test::ArtifactDir() / "snapshot_report.pdf").string();
    fs::create_directories(vantor::test::ArtifactDir());
    // The old PDF is removed first, so the exists check proves this run wrote it.
    fs::remove(m_print.pdf);
    notes->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NOTES_PRINT, BN_CLICKED), 0);
    const std::string secondPath = m_page->GetMapImageFile().ToUtf8();
    EXPECT_FALSE(fs::exists(firstPath)) << "the previous capture is removed";
    EXPECT_TRUE(fs::exists(secondPath));
    // The \r\n breaks split the notes into three lines; index 1 is the middle one.
    ASSERT_EQ(notes->GetLines().size(), 3u);
    EXPECT_EQ(notes->GetLines()[1], L"Driver reported a flat tyre.");
    ASSERT_TRUE(fs::exists(m_print.pdf));

    // The BMP of the capture: its width a multiple of 4, no row padding.
    CRect map;
    m_page->GetDlgItem(IDC_REPORT_MAP)->GetClientRect(&map);
    EXPECT_EQ(fs::file_size(secondPath),
              static_cast<std::uintmax_t>((map.Width() & ~3) * map.Height() * 3 + 54));

    if (!HaveTool("pdftoppm"))
        VANTOR_SKIP_WITHOUT_TOOL("pdftoppm is not installed: the pages are not turned into pictures");
    const std::string prefix = (vantor::test::ArtifactDir() / "snapshot_report_page").string();
    // pdftoppm renders at 60 dpi into prefix-1.png, prefix-2.png and so on. No -3 file means the
    // PDF has exactly two pages.
    ASSERT_EQ(std::system(("pdftoppm -r 60 -png '" + m_print.pdf + "' '" + prefix + "'").c_str()), 0);
    const QImage page1(QString::fromStdString(prefix + "-1.png"));
    const QImage page2(QString::fromStdString(prefix + "-2.png"));
    ASSERT_FALSE(page1.isNull());
    ASSERT_FALSE(page2.isNull());
    EXPECT_FALSE(fs::exists(prefix + "-3.png"));
    // The map fills the lower part of page 1 (the page is white there without it), and page 2
    // carries more than its title.
    int marked = 0;
    // The count covers rows 3/4 to 9/10 and the middle half of the columns, but the limit is 1/80
    // of the whole page. For a 500 by 700 page that is 4375 marked pixels out of the 250 by 105
    // region, about 17%.
    for (int y = page1.height() * 3 / 4; y < page1.height() * 9 / 10; ++y)
        for (int x = page1.width() / 4; x < page1.width() * 3 / 4; ++x)
            marked += page1.pixelColor(x, y).lightness() < 250;
    EXPECT_GT(marked, page1.width() * page1.height() / 80);
    int dark = 0;
    // The left half, between 45% and 65% of the height, must hold more than 50 pixels darker than
    // lightness 100.
    for (int y = page2.height() * 45 / 100; y < page2.height() * 65 / 100; ++y)
        for (int x = 0; x < page2.width() / 2; ++x)
            dark += page2.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 50);
}

TEST_F(SnapshotReport, ClosingDeletesTheSnapshotsAndTheLastCapture)
{
    Open(3);
    // The print is cancelled because m_print.pdf is empty, but the capture is still made, so there
    // is a file for the close to delete.
    m_page->GetNotes()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NOTES_PRINT, BN_CLICKED), 0);
    const std::string capture = m_page->GetMapImageFile().ToUtf8();
    ASSERT_TRUE(fs::exists(capture));
    m_page->DestroyWindow();
    // Destroying the page clears the map handle and removes both the capture and every snapshot
    // BMP and JPG.
    EXPECT_EQ(m_page->GetMap().GetMapHandle(), 0);
    EXPECT_FALSE(fs::exists(capture));
    for (const std::string& base : m_narrow) {
        EXPECT_FALSE(fs::exists(base + ".bmp")) << base;
        EXPECT_FALSE(fs::exists(base + ".jpg")) << base;
    }
}

TEST(SnapshotCapture, BmpFileIsNewAndLaidOutAsDocumented)
{
    vantor::test::TempDir dir;
    const std::string path = dir.Child("cap.bmp");
    // 8 by 2 pixels at 3 bytes each is 48 bytes. A 24-byte row needs no padding, so the file is 48
    // + 54 = 102 bytes.
    std::vector<BYTE> pixels(8 * 2 * 3, 0x7F);
    pixels[0] = 1; // blue of the bottom row's first pixel
    ASSERT_TRUE(CPrintWnd::WriteBmpFile(CString(path.c_str()), pixels, 8, 2));
    const std::string bytes = vantor::test::ReadFile(path);
    ASSERT_EQ(bytes.size(), 8u * 2 * 3 + 54);
    auto u32 = [&](int at) {
        // Each char is cast to unsigned char first, so bytes of 0x80 and above are not
        // sign-extended before the little-endian shifts.
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The header fields at these offsets: file size at 2, pixel data offset at 10, info header
    // size 40 at 14, width at 18, height at 22, and bits per pixel 24 at 28.
    EXPECT_EQ(u32(2), 8u * 2 * 3 + 54);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 8u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(bytes[28], 24);
    // Byte 54 is the first pixel byte. In a bottom-up BMP with BGR order, that is the blue of the
    // bottom row's first pixel.
    EXPECT_EQ(bytes[54], 1);
    // An existing name is never written through.
    vantor::test::WriteFile(dir.Child("taken.bmp"), "mine");
    // The file already exists, so the write is refused and the file keeps its content.
    EXPECT_FALSE(CPrintWnd::WriteBmpFile(CString(dir.Child("taken.bmp").c_str()), pixels, 8, 2));
    EXPECT_EQ(vantor::test::ReadFile(dir.Child("taken.bmp")), "mine");
}
