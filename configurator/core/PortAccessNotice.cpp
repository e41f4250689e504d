/*
 * Shows one error box per run, for the first failed port open whose cause the user can fix.
 */
#include "configurator/core/PortAccessNotice.h"

#include "configurator/core/DiagnosisTexts.h"

namespace kivrel::configurator::core {

void PortAccessNotice::OnOpenFailed(const PortOpenDiagnosis& diagnosis) {
    if (m_bShown || !diagnosis.m_bUserCanFix) return;
    m_bShown = true;
    // A remedy goes on its own line under the text; an empty remedy adds nothing.
    const std::string remedy = diagnosis.m_strRemedy.empty() ? "" : "\n" + diagnosis.m_strRemedy;
    m_owner.ShowErrorBox(platform::locale::Tr(diagnosis_text::kBoxCaption), diagnosis.m_strText + remedy);
}

}  // namespace kivrel::configurator::core
