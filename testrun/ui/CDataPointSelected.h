#pragma once
// The data point picked on the graph: which of the nearby points, and whether to delete it.
#include <functional>
#include <vector>

#include <QDialog>
#include <QPoint>
#include <QString>

#include "platform/HelpTopics.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CDataPointSelected : public QDialog {
    Q_OBJECT
public:
    static constexpr zv::HelpTopic kHelpTopic = zv::kHelpDataPointSelected;
    explicit CDataPointSelected(QWidget *parent = nullptr);
    // Shows a help topic (the caller's help service).
    std::function<void(zv::HelpTopic topic)> m_ShowHelp;
    QPushButton *HelpButton() const { return m_pHelpButton; }
    void AddCandidate(const QString &caption, const QString &pressure, const QString &flow, const QString &ring,
                      const QString &flowUnit);
    // Builds the controls for the candidates added.
    void Prepare();
    void Select(int k);
    void accept() override;
    bool m_bDelete = false;
    int m_nSelected = 0;
    // Screen position of the top-left corner: the dialog opens there (set before Prepare).
    QPoint m_ptPosition;
    QCheckBox *DeleteBox() const { return m_pDelete; }
    QRadioButton *CandidateRadio(int k) const;
    QString ShownPressure() const;

private:
    struct Candidate {
        QString caption, pressure, flow, ring;
    };
    std::vector<Candidate> m_Candidates;
    QString m_strFlowUnit;
    std::vector<QRadioButton *> m_Radios;
    QLabel *m_pPressure = nullptr;
    QLabel *m_pFlow = nullptr;
    QLabel *m_pRing = nullptr;
    QCheckBox *m_pDelete = nullptr;
    QPushButton *m_pHelpButton = nullptr;
};
