# SPICE decks from the command line: a .cir deck in batch mode is translated beside itself
# and its translation runs (the table takes the translation's name); --spice does the same
# for any extension, in batch and in window mode with t; a deck that cannot be translated
# ends with status 1, its reason and the count, and leaves no translation behind; a
# translation that cannot be written is said, and nothing runs.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(deck "Divisor\nv1 in 0 dc 10\nr1 in out 3k\nr2 out gnd 1k\n.op\n.end\n")
file(WRITE ${WORK}/divisor.cir "${deck}")
file(WRITE ${WORK}/livro.txt "${deck}")
file(WRITE ${WORK}/fonte_b.sp "B source\nb1 out 0 v=1\n.op\n")

function(run expected)
  execute_process(COMMAND ${VORN} ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL ${expected})
    message(FATAL_ERROR "vorn ${ARGN}: status ${rc}, expected ${expected}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(expect text)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${text}\" in:\n${out}")
  endif()
endfunction()

run(0 --batch divisor.cir)
expect("Importando netlist SPICE divisor.cir:\n")
expect("linha 4: r2 out gnd 1k -> R2 out 0 1000\n")
expect("Tradução: 4 linhas traduzidas, 0 itens sem equivalente ignorados.\n")
expect("Netlist traduzido salvo em divisor.vorn.net.\nLendo netlist divisor.vorn.net:")
expect("out = 2.5 V")
if(NOT EXISTS ${WORK}/divisor.op.tab)
  message(FATAL_ERROR "no divisor.op.tab")
endif()

run(0 --batch livro.txt --spice)
expect("Netlist traduzido salvo em livro.vorn.net.")
file(REMOVE ${WORK}/livro.vorn.net)
execute_process(COMMAND ${VORN} --batch livro.txt WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out)
string(FIND "${out}" "Importando" at)
if(NOT at EQUAL -1 OR EXISTS ${WORK}/livro.vorn.net)  # without --spice a .txt is VORN's own
  message(FATAL_ERROR "livro.txt imported without --spice:\n${out}")
endif()

set(ENV{QT_QPA_PLATFORM} offscreen)
file(REMOVE ${WORK}/livro.vorn.net)
run(0 --spice livro.txt t)
expect("Netlist traduzido salvo em livro.vorn.net.")
expect("out = 2.5 V")
unset(ENV{QT_QPA_PLATFORM})

run(1 --batch fonte_b.sp)
expect("linha 2: fonte B (comportamental) sem equivalente no VORN: o netlist não pode ser traduzido.\n")
expect("Tradução recusada: 0 linhas traduzidas e 0 itens sem equivalente até a recusa.")
if(EXISTS ${WORK}/fonte_b.vorn.net)
  message(FATAL_ERROR "a refused deck left a translation")
endif()

run(1 --batch ausente.cir)
expect("Arquivo ausente.cir não pôde ser lido: arquivo inexistente ou sem permissão de leitura.")

# The translation's place is a folder: nothing is written, the reason is said, nothing runs.
file(MAKE_DIRECTORY ${WORK}/bloqueado.vorn.net)
file(WRITE ${WORK}/bloqueado.ckt "${deck}")
run(1 --batch bloqueado.ckt)
expect("O netlist traduzido não pôde ser salvo em bloqueado.vorn.net:")
string(FIND "${out}" "Lendo netlist" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a run began without its translation:\n${out}")
endif()
