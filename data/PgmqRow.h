#pragma once

#include <QLatin1StringView>

// The columns of table pgmq (the steps of sql/), each named once, as the table names it. Every
// piece of the program that reads, writes or shows a column names it from here, so that a
// renamed or added column is one edit. The data layer matches names without regard to
// letter case, and the statements it writes use the server's own spelling of each name.
namespace pgmq {

// The key, the area and the period.
inline constexpr QLatin1StringView Id{"id"};
inline constexpr QLatin1StringView TxAps{"tx_aps"};
inline constexpr QLatin1StringView DtInicio{"dt_inicio"};
inline constexpr QLatin1StringView DtTermino{"dt_termino"};
inline constexpr QLatin1StringView TpSituacao{"tp_situacao"};

// The counts typed for the period.
inline constexpr QLatin1StringView NrAssinantes{"nr_assinantes"};
inline constexpr QLatin1StringView Nr01{"nr_01"};
inline constexpr QLatin1StringView Nr02A{"nr_02_a"};
inline constexpr QLatin1StringView Nr02B{"nr_02_b"};
inline constexpr QLatin1StringView Nr03A{"nr_03_a"};
inline constexpr QLatin1StringView Nr03B{"nr_03_b"};
inline constexpr QLatin1StringView Nr03C{"nr_03_c"};
inline constexpr QLatin1StringView Nr04A{"nr_04_a"};
inline constexpr QLatin1StringView Nr04B{"nr_04_b"};
inline constexpr QLatin1StringView Nr04C{"nr_04_c"};
inline constexpr QLatin1StringView Nr05A{"nr_05_a"};
inline constexpr QLatin1StringView Nr05B{"nr_05_b"};
inline constexpr QLatin1StringView Nr08A{"nr_08_a"};
inline constexpr QLatin1StringView Nr09A{"nr_09_a"};
inline constexpr QLatin1StringView Nr09B{"nr_09_b"};
inline constexpr QLatin1StringView Nr09C{"nr_09_c"};
inline constexpr QLatin1StringView Nr10A{"nr_10_a"};
inline constexpr QLatin1StringView Nr10B{"nr_10_b"};
inline constexpr QLatin1StringView Nr10C{"nr_10_c"};
inline constexpr QLatin1StringView NrPrazo{"nr_prazo"};
inline constexpr QLatin1StringView NrInstalacoes{"nr_instalacoes"};
inline constexpr QLatin1StringView NrDesconexoes{"nr_desconexoes"};

// Set by the server on every write.
inline constexpr QLatin1StringView DtAtualizacao{"dt_atualizacao"};

} // namespace pgmq
