#pragma once

#include <QLatin1StringView>

// The columns of table pgmq as the program names them. The data layer matches names
// without regard to letter case; the writes of period creation use the capitalised forms.
namespace pgmq {

inline constexpr QLatin1StringView TxAps{"TX_APS"};
inline constexpr QLatin1StringView DtInicio{"DT_INICIO"};
inline constexpr QLatin1StringView DtTermino{"DT_TERMINO"};
inline constexpr QLatin1StringView TpSituacao{"TP_SITUACAO"};
inline constexpr QLatin1StringView NrAssinantes{"NR_ASSINANTES"};

} // namespace pgmq
