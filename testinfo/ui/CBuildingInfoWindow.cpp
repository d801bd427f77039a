/*
 * Builds the building information page: numeric edits for dimensions and counts on the left,
 * editable lists describing the building on the right, two check boxes, the design air
 * permeability edit, and the Help, Clear, Previous and Next buttons beneath. The kEdits and
 * kCombos tables pair each control id with a QString member of CBuildingInfo through a pointer to
 * member, so TransferData moves every text field in either direction with two loops. Commit takes
 * the controls into the record before saving the page, and OnClear empties the record and shows it
 * again. The envelope-verified box is never taken on save: its clicks change the record directly,
 * and m_bFilling marks the time the record is being shown.
 */
#include "testinfo/ui/CBuildingInfoWindow.h"

#include <QCheckBox>
#include <QComboBox>

#include "common/ui/CFieldText.h"
#include "common/ui/CommandIds.h"
#include "platform/CMessageService.h"
#include "resources/StringIds.h"
#include "testinfo/CBuildingInfo.h"
#include "testinfo/ui/CPageWidgets.h"

namespace {
// The topic the Help button opens, returned by the lambda given to SetHelpButton.
constexpr zv::HelpTopic kHelpTopic = zv::kHelpBuildingInfo;

// The choices of the editable lists built in the constructor; a stored text is put back into its
// list with PageUi::SetComboText when the record is shown.
const QStringList kClassifications = {QStringLiteral("Dwelling"), QStringLiteral("Non-Dwelling")};
const QStringList kBuildingTypes = {
    QStringLiteral("Flat - Ground Floor"), QStringLiteral("Flat - Mid Floor"), QStringLiteral("Flat - Top Floor"),
    QStringLiteral("House - Detached"), QStringLiteral("House - Semi Detached"), QStringLiteral("House - Mid Terrace"),
    QStringLiteral("House - End Terrace"), QStringLiteral("Maisonette - Ground Floor"),
    QStringLiteral("Maisonette - Mid Floor"), QStringLiteral("Maisonette - Top Floor"), QStringLiteral("Office"),
    QStringLiteral("Retail"), QStringLiteral("Educational"), QStringLiteral("Place of Worship"),
    QStringLiteral("Community Building"), QStringLiteral("Hospital"), QStringLiteral("Hotel"), QStringLiteral("Prison"),
    QStringLiteral("Archive"), QStringLiteral("Museum"), QStringLiteral("Data Centre"), QStringLiteral("Warehouse"),
    QStringLiteral("Other"), QStringLiteral("N/A")};
const QStringList kConstructions = {QStringLiteral("Traditional"), QStringLiteral("Timber Frame"), QStringLiteral("Steel Frame"),
                                    QStringLiteral("Concrete Frame"), QStringLiteral("SIPS"), QStringLiteral("ICF"),
                                    QStringLiteral("Other"), QStringLiteral("N/A")};
const QStringList kHeatings = {QStringLiteral("None"), QStringLiteral("Gas"), QStringLiteral("Electric"), QStringLiteral("Oil"),
                               QStringLiteral("ASHP"), QStringLiteral("GSHP"), QStringLiteral("Stove"), QStringLiteral("Other")};
const QStringList kAirConditionings = {QStringLiteral("None"), QStringLiteral("Comfort Cooling"),
                                       QStringLiteral("Full Air Conditioning")};
const QStringList kVentilations = {
    QStringLiteral("System 1 - Background ventilators with intermittent extractors"),
    QStringLiteral("System 2 - Passive stack Ventilation"), QStringLiteral("System 3 - Continuous Mechanical Extraction"),
    QStringLiteral("System 4 - Continuous Mechanical Ventilation with Heat Recovery"), QStringLiteral("Other")};
const QStringList kAreasUnderTest = {QStringLiteral("Zone Test"), QStringLiteral("Whole Building")};
const QStringList kAdjacencies = {QStringLiteral("None"), QStringLiteral("Integral Garage"), QStringLiteral("Drive-Through"),
                                  QStringLiteral("Overhang"), QStringLiteral("Non-Integral Basement"), QStringLiteral("Binstore")};

// One text field of the record: the control id and a pointer to the CBuildingInfo string it holds.
// TransferData reaches the string through m_Page.*field.text, so adding a field only needs a row
// here.
struct EditField {
    int id;
    QString CBuildingInfo::*text;
};
// The line edits. Volume and EnvelopeArea also have textEdited handlers in the constructor that
// mark the record's changed flags.
const EditField kEdits[] = {
    {CBuildingInfoWindow::Volume, &CBuildingInfo::m_strVolume},
    {CBuildingInfoWindow::EnvelopeArea, &CBuildingInfo::m_strEnvelopeArea},
    {CBuildingInfoWindow::Footprint, &CBuildingInfo::m_strFootprint},
    {CBuildingInfoWindow::Storeys, &CBuildingInfo::m_strStoreys},
    {CBuildingInfoWindow::Penetrations, &CBuildingInfo::m_strPenetrations},
    {CBuildingInfoWindow::Year, &CBuildingInfo::m_strYearOfConstruction},
    {CBuildingInfoWindow::DesignPermeability, &CBuildingInfo::m_strDesignAirPermeability},
};
// The editable lists, taken as text. The table order is independent of the on-screen order and of
// the Enter order.
const EditField kCombos[] = {
    {CBuildingInfoWindow::BuildingType, &CBuildingInfo::m_strBuildingType},
    {CBuildingInfoWindow::Classification, &CBuildingInfo::m_strBuildingClassification},
    {CBuildingInfoWindow::Construction, &CBuildingInfo::m_strConstructionType},
    {CBuildingInfoWindow::Heating, &CBuildingInfo::m_strHeating},
    {CBuildingInfoWindow::AirConditioning, &CBuildingInfo::m_strAirConditioning},
    {CBuildingInfoWindow::Ventilation, &CBuildingInfo::m_strVentilation},
    {CBuildingInfoWindow::AreaUnderTest, &CBuildingInfo::m_strTestType},
    {CBuildingInfoWindow::Adjacency, &CBuildingInfo::m_strNonStandardAdjacency},
};
} // namespace

CBuildingInfoWindow::CBuildingInfoWindow(CBuildingInfo &page, CDeviationsFromStandard *deviations, QWidget *parent)
    : CPageWindow(PageCode::BuildingInfo, QSize(590, 380), parent), m_Page(page), m_pDeviations(deviations)
{
    using namespace PageUi;
    // The title text starts empty; Relabel sets it, bold, from the string table.
    auto *title = Add(Title, MakeLabel(QString(), Qt::AlignCenter), QRect(10, 4, 570, 20));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    // Left: the dimensions; right: the description.
    const int lx = 12, lw = 150, ex = lx + lw + 4, ew = 80, rowH = 27, top = 34;
    auto numberRow = [&](int line, const char *label, int id, int unitId, bool decimals) {
        const int y = top + line * rowH;
        Add(3100 + line, MakeLabel(QString::fromUtf8(label)), QRect(lx, y, lw, 20));
        auto *edit = Add(id, MakeEdit(), QRect(ex, y, ew, 20));
        AttachNumericFilter(edit, true, !decimals, decimals ? 2 : -1);
        if (unitId)
            Add(unitId, MakeLabel(QString()), QRect(ex + ew + 4, y, 30, 20));
    };
    numberRow(0, "Volume", Volume, VolumeUnit, true);
    numberRow(1, "Envelope Area", EnvelopeArea, EnvelopeUnit, true);
    numberRow(2, "Footprint", Footprint, FootprintUnit, true);
    numberRow(3, "No. Storeys", Storeys, 0, false);
    numberRow(4, "No. Significant Penetrations", Penetrations, 0, false);
    numberRow(5, "Year of Construction", Year, 0, false);
    // The check boxes take rows 6 and 7 of the same grid: y = 34 + 6 * 27 = 196 and 223.
    Add(WarmRoof, new QCheckBox(QStringLiteral("Warm Roof Construction")), QRect(lx, top + 6 * rowH, 270, 20));
    auto *verified = Add(EnvelopeVerified, new QCheckBox(QStringLiteral("Envelope Area Verified On-Site")),
                         QRect(lx, top + 7 * rowH, 270, 20));
    // Its caption carries the air permeability unit and is built in Relabel.
    Add(DesignPermeabilityLabel, MakeLabel(QString()), QRect(lx, top + 8 * rowH, 270, 20));
    // The edit sits 21 pixels under its label: y = 34 + 8 * 27 + 21 = 271.
    Add(DesignPermeability, MakeEdit(), QRect(lx, top + 8 * rowH + 21, 120, 20));

    // Each list is wide enough for its longest choice; the ventilation systems need the
    // whole width of the page, so their list has a row of its own under both columns.
    const int rx = 290, rlw = 120, rex = rx + rlw + 4, rew = 166;
    // Lays out one row of the right column; these rows are 30 pixels apart, not rowH, and the
    // label gets id 3200 + line.
    auto comboRow = [&](int line, const char *label, int id, const QStringList &entries) {
        const int y = top + line * 30;
        Add(3200 + line, MakeLabel(QString::fromUtf8(label)), QRect(rx, y, rlw, 26));
        Add(id, MakeEditableCombo(entries), QRect(rex, y, rew, 22));
    };
    comboRow(0, "Building Classification", Classification, kClassifications);
    comboRow(1, "Building Type", BuildingType, kBuildingTypes);
    comboRow(2, "Primary Construction", Construction, kConstructions);
    comboRow(3, "Primary Heating", Heating, kHeatings);
    comboRow(4, "Primary Air Conditioning", AirConditioning, kAirConditionings);
    comboRow(5, "Area Under Test", AreaUnderTest, kAreasUnderTest);
    // The adjacency label is 30 pixels high and wraps onto two lines, so its list is moved down 4
    // pixels to sit level with it.
    auto *adjacencyLabel = Add(3207, MakeLabel(QStringLiteral("Non-Standard Adjacency to Unheated Space")),
                               QRect(rx, top + 6 * 30, rlw, 30));
    adjacencyLabel->setWordWrap(true);
    Add(Adjacency, MakeEditableCombo(kAdjacencies), QRect(rex, top + 6 * 30 + 4, rew, 22));
    // ventilationY = 34 + 216 + 48 = 298, below the design permeability edit (271 to 291). The
    // list starts at ex = 166 and is rex + rew - ex = 414 + 166 - 166 = 414 wide, so it ends at
    // 580, under the right-hand lists.
    const int ventilationY = top + 8 * rowH + 48;
    Add(3208, MakeLabel(QStringLiteral("Primary Ventilation")), QRect(lx, ventilationY + 1, lw, 20));
    Add(Ventilation, MakeEditableCombo(kVentilations), QRect(ex, ventilationY, rex + rew - ex, 22));

    // Captions are empty here and set by Relabel.
    auto *help = Add(Help, MakeButton(QString()), QRect(12, 334, 80, 26));
    auto *clear = Add(Clear, MakeButton(QString()), QRect(100, 334, 80, 26));
    auto *previous = Add(Previous, MakeButton(QString()), QRect(408, 334, 80, 26));
    auto *next = Add(Next, MakeButton(QString()), QRect(498, 334, 80, 26));
    Add(PreviousLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(378, 360, 100, 16));
    Add(NextLabel, MakeLabel(QString(), Qt::AlignCenter), QRect(479, 360, 102, 16));
    SetHelpButton(help, [] { return kHelpTopic; });
    connect(clear, &QPushButton::clicked, this, &CBuildingInfoWindow::OnClear);
    connect(previous, &QPushButton::clicked, this, [this] { Navigate(NavKind::Previous); });
    connect(next, &QPushButton::clicked, this, [this] { Navigate(NavKind::Next); });
    // A click toggles the verified flag through the page, which also updates the deviations;
    // clicks while m_bFilling is set are ignored.
    connect(verified, &QCheckBox::clicked, this, [this] {
        if (!m_bFilling)
            m_Page.ToggleEnvelopeAreaVerified(m_pDeviations);
    });
    // textEdited is emitted only for typing, not for the setText of TransferData, so these flags
    // mark values the user changed.
    connect(static_cast<QLineEdit *>(Control(Volume)), &QLineEdit::textEdited, this, [this] { m_Page.m_bVolumeChanged = true; });
    connect(static_cast<QLineEdit *>(Control(EnvelopeArea)), &QLineEdit::textEdited, this,
            [this] { m_Page.m_bEnvelopeAreaChanged = true; });

    // Enter passes over the volume, the design air permeability and the last two lists.
    SetInputIds({EnvelopeArea, Storeys, Footprint, Year, Penetrations, WarmRoof, EnvelopeVerified, BuildingType,
                 Construction, Heating, AirConditioning, Ventilation, Classification});
}

// save true takes the controls into m_Page; save false shows m_Page in the controls. m_bFilling is
// true only while showing.
void CBuildingInfoWindow::TransferData(bool save)
{
    m_bFilling = !save;
    for (const EditField &field : kEdits) {
        auto *edit = static_cast<QLineEdit *>(Control(field.id));
        if (save)
            m_Page.*field.text = FieldText::Taken(edit);
        else
            FieldText::Show(edit, m_Page.*field.text);
    }
    for (const EditField &field : kCombos) {
        auto *combo = static_cast<QComboBox *>(Control(field.id));
        if (save)
            m_Page.*field.text = FieldText::Taken(combo);
        else
            PageUi::SetComboText(combo, m_Page.*field.text);
    }
    auto *warmRoof = static_cast<QCheckBox *>(Control(WarmRoof));
    auto *verified = static_cast<QCheckBox *>(Control(EnvelopeVerified));
    // On save only the warm roof box is read; the verified box is left out.
    if (save) {
        m_Page.m_bWarmRoof = warmRoof->isChecked();
        // The verified flag follows the clicks (which also keep the deviation in step).
    } else {
        // Showing also sets the three unit labels from the record's unit strings.
        warmRoof->setChecked(m_Page.m_bWarmRoof);
        verified->setChecked(m_Page.m_bEnvelopeAreaVerified);
        static_cast<QLabel *>(Control(VolumeUnit))->setText(m_Page.m_strVolumeUnit);
        static_cast<QLabel *>(Control(EnvelopeUnit))->setText(m_Page.m_strEnvelopeAreaUnit);
        static_cast<QLabel *>(Control(FootprintUnit))->setText(m_Page.m_strFootprintUnit);
    }
    // Cleared after every call, so clicks made later reach the handler again.
    m_bFilling = false;
}

// TransferData must run first: SavePage works on the record, which would otherwise hold the
// previously taken texts.
void CBuildingInfoWindow::Commit()
{
    TransferData(true);
    m_Page.SavePage(false);
}

// Sets every caption; the two small labels name the neighbouring pages, and the design
// permeability label reads "Design Air Permeability (" + unit + " @ 50 Pa)".
void CBuildingInfoWindow::Relabel()
{
    SetCaption(Title, PageUi::Text(Str::BuildingInformation));
    SetCaption(Next, PageUi::Text(Str::Next));
    SetCaption(Previous, PageUi::Text(Str::Previous));
    SetCaption(Clear, PageUi::Text(Str::Clear));
    SetCaption(Help, PageUi::Text(Str::Help));
    SetCaption(NextLabel, QStringLiteral("to Testing Conditions"));
    SetCaption(PreviousLabel, QStringLiteral("to Client Info"));
    SetCaption(DesignPermeabilityLabel,
               QStringLiteral("Design Air Permeability (") + CBuildingInfo::GetAirPermeabilityUnit() + QStringLiteral(" @ 50 Pa)"));
}

// Only a Yes answer clears; the record is emptied first and then shown, which also refreshes the
// unit labels.
void CBuildingInfoWindow::OnClear()
{
    if (PageUi::Ask(Str::WarnClearAllEntries, zv::kIconStop, PageUi::kButtonsYesNo, zv::kNoHelpTopic) != zv::kIdYes)
        return;
    m_Page.ClearDwellingInfo();
    TransferData(false);
}
