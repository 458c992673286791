/*
 * Holds the Portuguese user manual of the program as one string constant built into the
 * executable, and hands it out in two shapes. Both functions read the same constant: one gives a
 * view of the whole text with its line breaks, the other cuts it at each line feed and returns
 * separate strings. Nothing is read from disk and no state changes, so the calls can come in any
 * order and give the same result each time. An edit to the text reaches both shapes at once. The
 * literal needs its MANUAL delimiter, because the text itself contains a closing parenthesis
 * followed by a quote, as in "fase(nome)", which would end a plain raw string early.
 */
#include "shell/manual.h"

namespace {

// Lines of at most about 78 characters, for the fixed-width font of the window.
constexpr std::string_view kManual =
    R"MANUAL(Programa VORN - Análise nodal modificada no domínio do tempo com análise espectral.

O programa lê a descrição de um circuito (netlist), faz a sua análise no
tempo por análise nodal modificada, salva os resultados numa tabela e
desenha gráficos e espectros dos resultados. Todas as mensagens aparecem na
janela principal. Exemplos de netlists estão na pasta examples/ que
acompanha o programa.

Elementos aceitos e linhas do netlist de entrada do programa:

A primeira linha do netlist é um título e é ignorada. Cada linha seguinte
descreve um elemento, um comentário ou o comando de análise. A primeira letra
do nome escolhe o elemento (maiúscula ou minúscula, tanto faz). Os campos são
separados por espaços ou tabulações. < > indica um campo, [ ] um campo
opcional. Uma linha que começa com "+" continua a linha anterior (o "+" vale
um espaço; cada linha tem até 199 caracteres, e a linha inteira, com as suas
continuações, pode ter até 50000 caracteres: cabe um PWL de 1000 pontos com
números de 17 algarismos). Uma linha .END (maiúsculas ou minúsculas) termina o netlist:
as linhas depois dela não são lidas.

Resistor:                  R<nome> <nó+> <nó-> <resistência>
Resistor não linear:       R<nome> <nó+> <nó-> <c0> <c1> [<c2> ... <c7>]
                           (corrente j=c0+c1*v+c2*v^2+...+c7*v^7)
Resistor linear por partes:
                           N<nome> <nó+> <nó-> <v1> <j1> <v2> <j2> <v3> <j3>
                           <v4> <j4>
Capacitor:                 C<nome> <nó+> <nó-> <capacitância> [[IC=]<tensão
                           inicial>]
Indutor:                   L<nome> <nó+> <nó-> <indutância> [[IC=]<corrente
                           inicial>]
Indutor (nodal puro):      X<nome> <nó+> <nó-> <indutância> [[IC=]<corrente
                           inicial>]
Capacitor controlado por tensão (carga q=K*vc*v):
                           B<nome> <nó+> <nó-> <nóc+> <nóc-> <K>
                           [[IC=]<carga>]
Fonte de corrente:         I<nome> <nó+> <nó-> <fonte>
Fonte de tensão:           V<nome> <nó+> <nó-> <fonte>
Fonte de corrente controlada a tensão:
                           G<nome> <nóI+> <nóI-> <nóv+> <nóv-> <Gm>
Fonte de tensão controlada a tensão:
                           E<nome> <nóV+> <nóV-> <nóv+> <nóv-> <Av>
Fonte de corrente controlada a corrente:
                           F<nome> <nóI+> <nóI-> <nói+> <nói-> <Ai>
Fonte de tensão controlada a corrente:
                           H<nome> <nóV+> <nóV-> <nói+> <nói-> <Rm>
                           (G, E, F e H aceitam também de 2 a 8 coeficientes
                           <c0> <c1> ... <c7> de um polinômio)
Amplificador operacional ideal:
                           O<nome> <nó saída+> <nó saída-> <nó entrada1>
                           <nó entrada2>
                 (antigo): O<nome> <nó entrada1> <nó entrada2> <nó saída>
Indutância mútua:          K<nome> L<nome1> L<nome2> <coeficiente k>
Transformador ideal:       K<nome> <nó1+> <nó1-> <nó2+> <nó2-> <relação n>
                           (v2 = n*v1)
Diodo:                     D<nome> <nó+> <nó-> <Is> <VT>
Diodo ideal:               D<nome> <nó+> <nó-> [<queda Vd>]
Transistor MOS:            M<nome> <nód> <nóg> <nós> <nób> <NMOS ou PMOS>
                           [[L=]<L> [W=]<W> [<K> <VT0> <Lambda> <Gama> <Fi>
                           <Ld>]]
Transistor bipolar:        Q<nome> <nóc> <nób> <nóe> <NPN ou PNP> [<alfa>
                           <alfar> <Isbe> <VTbe> <Isbc> <VTbc> <VA>]
Chave controlada a tensão: S<nome> <nó1> <nó2> <nóc+> <nóc-> <gon> <goff>
                           [<vref> [<deltav>]]
Chave ideal:               S<nome> <nó1> <nó2> <nóc+> <nóc-> [<vref>]
Chave dupla:               P<nome> <nó1> <nó2> <nó comum> <nó controle> <gon>
                           <goff> [<vref> [<deltav>]]
Chave dupla ideal:         P<nome> <nó1> <nó2> <nó comum> <nó controle>
                           [<vref>]
Multiplicador (v=k*v1*v2): &<nome> <nó saída+> <nó saída-> <nó entrada1>
                           <nó entrada2> [<ganho k>]
Divisor (v=k*v1/v2):       /<nome> <nó saída+> <nó saída-> <nó entrada1>
                           <nó entrada2> [<ganho k>]
Girador:                   Y<nome> <nó1+> <nó1-> <nó2+> <nó2-> [<resistência>]
Inversor:                  ><nome> <nó entrada> <nó saída> <V> <R> <C> <A>
Porta AND:                 )<nome> <nó entrada1> <nó entrada2> <nó saída>
                           <V> <R> <C> <A>
Porta NAND:                (<nome> (campos como na porta AND)
Porta OR:                  }<nome> (campos como na porta AND)
Porta NOR:                 {<nome> (campos como na porta AND)
Porta XOR:                 ]<nome> (campos como na porta AND)
Porta NXOR:                [<nome> (campos como na porta AND)
Comentário:                *<comentário>
Comando de análise:        .TRAN <tempo final> <passo> <método> [<passos
                           internos> [UIC]]
Resposta em frequência:    .AC <fonte> <DEC|OCT|LIN> <pontos> <f inicial>
                           <f final>
Ponto de operação:         .OP
Varredura DC:              .DC <elemento> <início> <fim> <passo> [<elemento2>
                           <início2> <fim2> <passo2>]
Passos de um parâmetro:    .STEP <elemento> LIN <início> <fim> <passo>
                           .STEP <elemento> DEC|OCT <pontos> <início> <fim>
                           .STEP <elemento> LIST <valor1> [<valor2> ...]
Medida:                    .MEAS <TRAN|AC|DC> <nome> <tipo e campos>
Componentes de Fourier:    .FOUR <fundamental> <coluna> [<coluna> ...]

A <fonte> das linhas I e V é uma das formas:
  DC <valor>, ou só <valor>
  SIN (<nível contínuo> <amplitude> <frequência> [<atraso> [<atenuação>
       [<ângulo> [<número de ciclos>]]]])
  PULSE (<amplitude inicial> <amplitude pulsada> [<atraso> [<tempo de
         subida> [<tempo de descida> [<tempo ligada> [<período> [<número
         de ciclos>]]]]]])
  NOISE <amplitude>
  PWL (<t1> <v1> <t2> <v2> ...)
  EXP (<v1> <v2> <atraso1> <tau1> <atraso2> <tau2>)
  SFFM (<nível contínuo> <amplitude> <frequência da portadora> <índice de
        modulação> <frequência do sinal>)
Os parênteses são opcionais, e vírgulas entre os valores valem como
espaços: PWL(0,0 1m,1) é PWL(0 0 1m 1).

O <método> do comando .TRAN é um de:
  BE       Euler implícito ("Backward" de Euler)
  FE       Euler explícito ("Forward" de Euler)
  TRAP     regra dos trapézios
  GEAR[n]  método de Gear de ordem n, 1 a 8 (GEAR sem ordem: ordem 2)
  ADMO[n]  método de Adams-Moulton de ordem n, 1 a 5 (ADMO sem ordem:
           ordem 3)
O comando pode ser escrito em maiúsculas ou minúsculas (.TRAN, .tran, .TR
ou .T); o método também (gear3). <passos internos>
é o número de passos de integração em cada passo da tabela (1 se omitido).
UIC (usar condições iniciais) só é reconhecido depois do número de passos
internos: .TRAN 1e-3 1e-6 TRAP 1 UIC. A palavra uic vale em maiúsculas ou
minúsculas (uic, Uic); outra palavra liga UIC só se começar com U
maiúsculo. O tempo final, o passo e o método que
faltarem no comando ficam com os valores do último comando lido desde que o
programa foi aberto (.TRAN 2e-3 depois de .TRAN 1e-3 1e-6 BE usa o passo
1e-6 e BE); os passos internos voltam a 1 e UIC a desligado.

Exemplo (circuito RC com fonte senoidal):
  Filtro RC
  V1 1 0 SIN(0 1 1000 0 0 0 10)
  R1 1 2 1000
  C1 2 0 1e-7
  .TRAN 5e-3 1e-5 TRAP

Operação:

O programa lê um netlist (arquivo de texto com extensão .net), faz uma
análise no tempo (análise de transiente) e salva os resultados numa tabela
(arquivo de texto com extensão .tab). Os netlists podem ser escritos à mão,
no editor de netlist do programa (Arquivo/Editar netlist) ou em qualquer
editor de textos, ou gerados pelo editor de esquemas KAPRI a partir dos
seus esquemas (.cir). Os gráficos são desenhados a partir das
tabelas salvas.

Menu da janela principal:
  Arquivo/Abrir     escolhe um netlist e faz a sua análise.
  Arquivo/Importar netlist SPICE...
                    escolhe um netlist SPICE, traduz, abre a tradução no
                    editor e a analisa (veja "Netlists SPICE" abaixo).
  Arquivo/Editar netlist (Ctrl+E)
                    abre o netlist atual no editor de netlist (veja
                    "Editor de netlist" abaixo).
  Arquivo/Reanalisar quando o arquivo mudar
                    quando marcado, cada vez que o netlist atual é salvo
                    (por qualquer programa) ele é analisado de novo.
  Arquivo/Interromper análise (Esc)
                    para a análise em andamento (veja abaixo).
  Arquivo/Sair      termina o programa.
  Reanalisar        analisa de novo o netlist atual (por exemplo, depois de
                    editá-lo ou de mudar os parâmetros).
  Gráficos          abre a janela "Seleção de tabelas".
  Opções/Ignorar linha de comando
                    quando marcado, os parâmetros da análise vêm sempre da
                    janela "Análise", mesmo que o netlist tenha .TRAN.
  Opções/Parâmetros de análise
                    abre a janela "Análise".
  Opções/Gráfico    abre a janela "Seleção de tabelas".
  Opções/Reanalisar analisa de novo o netlist atual.
  Opções/Métodos de Gear
                    abre a calculadora de coeficientes dos métodos de Gear:
                    "Calcular" lista no registro os coeficientes das ordens
                    1 a "Máxima ordem" (no máximo 10) da fórmula que a janela
                    mostra, x(n+1) = a0·x(n) + … + a(k−1)·x(n−k+1) +
                    b·h·x′(n+1). Um texto que não é número, uma ordem abaixo
                    de 1 e uma acima de 10 (calculada até 10) são ditos numa
                    linha.
  Ajuda/Instruções  mostra este texto.

Um nome de netlist sem "." recebe a extensão .net (amp lê amp.net). Antes de
qualquer escolha o netlist é teste.net, na pasta atual. Cada análise mostra
na janela principal as linhas lidas do netlist, a lista de variáveis, os
parâmetros usados e, no final, "Terminado com sucesso em ... s. Resultados
salvos em ...". Se o netlist não tem comando .TRAN, a janela "Análise" é
aberta e a análise espera até que o botão "Aplicar" seja pressionado (a
janela principal diz: Ajuste os parâmetros na janela "Análise" e clique em
"Aplicar".).
Enquanto uma análise espera, outra análise não pode ser iniciada.

Andamento de uma análise: as janelas continuam respondendo durante a
análise. A barra de estado da janela principal mostra a parte dos pontos
já calculada, "t = ... s de ... s", o tempo decorrido e uma estimativa do
tempo restante, e o título da janela mostra a porcentagem ("VORN - 37%").
No final, a barra de estado diz como a análise terminou e quanto durou;
uma análise interrompida deixa a barra de andamento na parte alcançada.
Uma análise que não termina com sucesso diz na barra de estado, numa
linha, que falhou e por quê (a última mensagem da análise, por exemplo
"Análise não realizada: Elemento desconhecido: Z1 1 0 5"), e o registro
vai até o fim. Num netlist com várias análises (.OP, .DC, .TRAN, .AC) ou
com .STEP, ela diz qual análise (e de qual passo) não terminou com
sucesso, com a última mensagem dessa análise, mesmo que outra antes dela
tenha terminado bem, por exemplo "Análise .DC não realizada: Elemento V9
do comando .DC não encontrado." ou "Passo 2 de 3, análise .OP terminada
sem sucesso após 0:00: ..."; as outras que também falharam vêm depois
("Também sem sucesso: .AC."). Quando todas as análises terminaram bem e
uma medida (.MEAS) não pôde ser feita, ela diz "Análise terminada com
sucesso em ...; Medidas não feitas: ...". O tempo de "Análise terminada
com sucesso em ..." de várias análises ou de uma série de passos é o de
todas elas juntas. A janela em que a análise foi iniciada (a principal ou o
editor) continua com o teclado: o gráfico de "Replotar após a análise"
aparece na frente sem tomar o foco.
Durante a análise, comandos que iniciariam outra análise (Abrir,
Reanalisar), "Plotar" ou "Calcular espectro" não são executados (uma linha
na janela diz por quê), e as opções da janela "Análise" que a análise lê enquanto roda
("Capacitores B. E. em vez de F. E.", "Montar condutor em // com diodos",
"Listar soluções da análise #" e "Fator dividindo gmin") ficam desabilitadas
até o fim. "Plotar" também mantém as janelas respondendo enquanto lê as
tabelas, e nenhuma análise começa nesse meio tempo. Assim também os
desenhos das janelas "Espectro" e "Espectrograma", que podem levar alguns
segundos com FFTs grandes e muitos segmentos (o cursor mostra a espera):
nesse meio tempo nenhuma análise nem "Plotar" começa, as duas janelas não
respondem a teclas nem ao mouse, e um novo clique em "Espectro" ou
"Espectrograma" é executado quando o desenho em curso termina. Fechar a
janela abandona o desenho. Durante uma análise ou "Plotar", "Espectro" e
"Espectrograma" não são executados (uma linha na janela diz por quê).

Para parar uma análise: Arquivo/Interromper análise, ou a tecla Esc na
janela principal. A análise termina depois do ponto que está calculando;
as linhas já escritas ficam na tabela, que é fechada inteira, e a mensagem
"Análise interrompida pelo usuário em t=... (#...). Resultados parciais
salvos em ..." dá o tempo e o número da última linha da tabela. Fechar a
janela principal ou Arquivo/Sair também param a análise e terminam o
programa.

A tabela tem o nome do arquivo do netlist até o seu primeiro "." mais .tab
(amp.net gera amp.tab, amp.v2.net também) quando os parâmetros vêm do
comando .TRAN, e o nome do campo "Salvar tabela no arquivo:" da janela
"Análise" quando vêm da janela. O "." do nome de uma pasta não conta: a
tabela fica sempre ao lado do netlist (~/joao.silva/amp.net gera
~/joao.silva/amp.tab). O campo "Salvar tabela no arquivo:" segue o
netlist: quando outro netlist é aberto, ele passa ao nome tirado desse
netlist, a menos que um nome tenha sido digitado nele para esse netlist (a
primeira análise do programa usa o texto inicial, teste.tab). Quando esse
nome é o de outro arquivo da mesma análise (a tabela do .AC, amp.ac.tab; a
do .OP ou do .DC; NOME.meas ou NOME.four; as tabelas de um passo do
.STEP), nenhuma análise é feita, e a mensagem dá os dois: "A tabela da
análise no tempo (amp.ac.tab) e a tabela da resposta em frequência
(amp.ac.tab) seriam o mesmo arquivo: nenhuma análise foi feita." A primeira
linha da tabela tem "t" e os nomes das variáveis; cada linha seguinte tem o
tempo e os valores das variáveis em um ponto listado.

Formato dos números das tabelas: cada valor é escrito como o formato %g da
linguagem C o escreve, com 6 algarismos significativos (0.00123, 12.5,
1e-07, 2.5e+06; a forma com expoente abaixo de 1e-4 e a partir de 1e6, sem
zeros à direita), e inf ou nan para valores infinitos ou indefinidos. A
primeira coluna (o tempo t, a frequência f, o valor varrido do .DC) usa 6
algarismos enquanto eles distinguem cada linha da anterior; quando não
distinguem (passos muito pequenos perto de um tempo grande, como .TRAN 0.02
1e-8, ou uma varredura .AC ou .DC estreita), ela usa os algarismos a mais,
até 17, que o passo entre as linhas pede (0.01999999, 10000001), e assim
duas linhas seguidas nunca têm o mesmo valor na primeira coluna.

Editor de netlist:

Arquivo/Editar netlist (Ctrl+E) na janela principal abre a janela
"Netlist" com o netlist atual (o último aberto, ou teste.net). Um netlist
que ainda não existe começa do modelo de "Novo netlist". O texto aparece
em fonte de largura fixa, com o número de cada linha à esquerda e cores que
seguem a leitura do programa: o nome do elemento (letra e nome), os nós, os
números, as palavras dos tipos de fonte e de transistor com os seus
parênteses, IC=, L= e W=, a linha de comando e os comentários têm cada um a
sua cor; o texto que o programa não lê (depois do último campo) aparece
riscado. Uma linha que o programa recusaria tem o número em vermelho e um
sublinhado ondulado vermelho; com o cursor nela, a barra de estado da janela
mostra a mensagem que a análise daria. Uma linha com continuações "+" é
julgada junto com elas; as linhas "+" não são marcadas. As linhas depois de
.END aparecem riscadas: não são lidas.
Menu Arquivo da janela "Netlist":
  Novo netlist (Ctrl+N)
                    começa de um modelo curto: título, fonte, resistor,
                    capacitor, comando .TRAN e um comentário que aponta
                    para Ajuda/Instruções. "Salvar" pede o nome do arquivo,
                    na pasta do netlist que estava aberto.
  Abrir netlist... (Ctrl+O)
                    abre outro netlist, que passa a ser o netlist atual.
  Salvar (Ctrl+S), Salvar como...
                    salvam o texto, com as mesmas quebras de linha (CR LF
                    ou LF) e a mesma codificação (UTF-8 ou Latin-1) do
                    arquivo. Um nome sem "." recebe .net.
  Salvar e analisar (F5 ou Ctrl+R)
                    salva (se preciso) e analisa o netlist como Reanalisar,
                    com o andamento na barra de estado da janela "Netlist".
  Interromper análise (Esc)
                    para a análise em andamento, como na janela principal.
  Fechar (Ctrl+W)   esconde a janela.
Menu Editar: Desfazer (Ctrl+Z), Refazer (Ctrl+Shift+Z ou Ctrl+Y),
Localizar... (Ctrl+F) e Localizar próximo (F3). Na barra de localizar,
Enter vai para a próxima ocorrência, Shift+Enter para a anterior, e Esc
fecha a barra; a busca recomeça do outro extremo do texto.
Quando uma análise termina num erro do netlist (um elemento desconhecido,
um campo errado, um comando desconhecido, nós demais, ou os valores do
comando .TRAN recusados), o editor marca a linha que causou o erro, põe o
cursor nela e mostra "Linha N: <mensagem>" na barra de estado. A marca sai
na primeira edição. Uma análise iniciada pela janela principal marca a
linha da mesma forma quando o netlist é aberto no editor.
Cada mensagem da barra de estado do editor fica enquanto é verdadeira: a de
uma linha recusada sai quando a linha é corrigida ou o cursor a deixa, a
de uma análise sobre a sua linha sai quando a linha é editada, e o
andamento de uma análise dá lugar ao seu resultado quando ela termina.
Depois de uma análise que não terminou com sucesso e não marcou linha, a
barra de estado do editor diz o mesmo que a da janela principal (por
exemplo "Análise .DC terminada sem sucesso após 0:00: ..." num netlist
com .DC e .TRAN), e não a última mensagem do registro. Uma
mensagem longa é cortada com "…" antes do nome do arquivo, que mostra o
fim do caminho (o caminho inteiro fica na dica do mouse).
As edições não salvas nunca se perdem: abrir outro netlist, fechar a janela
ou terminar o programa com edições não salvas (também no fim de uma análise
pedida com t na linha de comando) pergunta "Salvar", "Descartar" ou
"Cancelar" ("Cancelar" mantém tudo como estava, e o programa continua aberto
em todos os casos: também durante ou no fim de uma análise, e com t na
linha de comando, que então não termina mais o programa). Enquanto a
pergunta está aberta, uma gravação do arquivo por outro programa espera a
resposta para ser recarregada ou analisada de novo. Se outro
programa muda o arquivo aberto no editor, o texto é recarregado quando não
há edições ("Desfazer" volta ao texto anterior); com edições, o editor
pergunta se recarrega ou mantém as edições.
Com Arquivo/Reanalisar quando o arquivo mudar marcado na janela principal,
cada vez que o netlist atual é salvo, no editor ou em outro programa, ele é
analisado de novo, uma vez por gravação. Uma gravação durante uma análise
é analisada quando esta termina. "Salvar e analisar" faz uma só análise.
Com "Replotar após a análise" marcado na janela "Seleção de tabelas", cada
análise que termina com sucesso é seguida de "Plotar" com a lista como
está: o gráfico volta com as curvas novas e a mesma escolha de escalas.

Métodos de integração numérica:

A integração é feita com passo fixo. O passo do comando (ou "Passo (fixo):")
é o intervalo entre as linhas da tabela; cada passo pode ser dividido em
vários passos internos de integração ("Passos internos:"), dos quais só o
último é listado. O número total de passos (tempo final / passo * passos
internos) é limitado a 2000000.
  BE    Euler implícito, ordem 1. Muito estável; amortece oscilações.
  FE    Euler explícito, ordem 1. Só é estável com passos bem menores que as
        constantes de tempo do circuito. Nos capacitores é usado como fonte
        de tensão com pequena resistência em série, a não ser que
        "Capacitores B. E. em vez de F. E." esteja marcado (então os
        capacitores usam Euler implícito e os indutores Euler explícito).
  TRAP  Regra dos trapézios, ordem 2. Estável e sem amortecimento; pode
        mostrar oscilações espúrias após descontinuidades.
  GEAR  Fórmulas de diferenciação para trás (Gear), ordens 1 a 8 (2 se a
        ordem não for dada). As ordens baixas são muito estáveis; as ordens
        acima de 6 são instáveis.
  ADMO  Adams-Moulton, ordens 1 a 5 (3 se a ordem não for dada).
GEAR1 e ADMO1 são iguais ao BE, e ADMO2 é igual ao TRAP. Nos métodos de
ordem maior, no primeiro passo os valores anteriores ao início são tomados
iguais aos da análise inicial. Os elementos X e B têm regras próprias: o
indutor X usa sempre Gear de ordem 2 quando o método é GEAR; o capacitor B
usa Euler implícito quando "Capacitor B sempre B. E." está marcado (o
normal), a regra dos trapézios com TRAP e a fórmula de Gear da ordem pedida
com GEAR e ADMO. Na janela "Análise" o método é escolhido em "Método" e a
ordem em "Ordem para Gear ou Adams:".

Comparação de métodos e regiões de estabilidade:

  vorn --batch NETLIST --compare MÉTODOS [--steps PASSOS] [--column NOME]
       [--reference MÉTODO[@PASSO]]
analisa o netlist com cada método da lista (BE, FE, TRAP, GEAR1 a GEAR8,
ADMO1 a ADMO5, separados por vírgulas) em cada passo (o padrão é
h,h/2,h/4,h/8, com h o passo interno do netlist; números também servem,
todos múltiplos inteiros do menor), e mais uma vez como referência: GEAR6
(ou TRAP, se GEAR6 falhar) com passo 16 vezes menor que o menor passo,
listada nos mesmos instantes; --reference escolhe outra. Cada análise grava
a sua tabela, NOME_cmp_TRAP_h1.tab (h1 é o primeiro passo da lista), que
"Plotar" mostra como qualquer outra. A coluna comparada (--column: o nome de
um nó ou de uma corrente, como jL1; o padrão é a primeira incógnita) é
medida contra a referência em cada instante listado, com todos os
algarismos, não só os seis da tabela: o erro máximo e o erro RMS de cada
análise vão para as mensagens e para NOME.cmp, e para cada método a ordem
medida, a inclinação da reta de log do erro máximo contra log do passo,
ao lado da ordem nominal ("GEAR3: ordem medida 3.00 (nominal 3, 4
passos)"). Ficam fora da reta as análises instáveis e as que já estão no
arredondamento (erro abaixo de 1e-11 vezes o maior valor da referência).
A ordem nominal é 1 para BE e FE, 2 para TRAP, k para GEARk e também k
para ADMOk (ADMOk usa k derivadas: a nova e k-1 anteriores). Uma análise que
falha continua nos resultados: "divergiu em t=..." quando um ponto não
converge ou sai infinito, "instável" quando termina com erro maior que o
próprio sinal. O progresso e "Interromper análise" (Ctrl+C no modo batch)
valem para cada análise; uma parada termina a comparação e NOME.cmp fica
com as análises feitas até ali.
  As ordens medidas só chegam às nominais quando a solução parte do repouso
suavemente: no primeiro passo os valores anteriores ao início são os da
análise inicial, e uma derivada que não é nula em t=0 limita a ordem. Uma
fonte (1 - cos wt)^3, feita de três fontes SIN em série, serve.

  vorn --batch --stability MÉTODOS --png ARQUIVO
desenha, sem janelas, a região de estabilidade absoluta de cada método no
plano complexo h*lambda: a fronteira pelo lugar das raízes do polinômio
característico rho(z) - h*lambda*sigma(z), com os coeficientes calculados
como na janela "Método de Gear" (também os de Adams-Moulton), o lado
estável sombreado (mais escuro onde mais métodos são estáveis), eixos e
grade. GEAR1,GEAR2,...,GEAR6 dá o desenho conhecido das regiões de Gear,
que diminuem com a ordem. GEAR7 e GEAR8 não são zero-estáveis (uma raiz de
rho fica fora do círculo unitário): nenhum passo serve, a sua região
de estabilidade é vazia e o desenho diz isso em vez de sombrear.
Um circuito com autovalor lambda é estável com passo h quando h*lambda está
no lado estável: FE exige h*|lambda| < 2 para um lambda real negativo.

  Nas janelas: Opções/Comparar métodos abre a janela "Comparar métodos",
com os métodos, os passos, a coluna e a referência da comparação (vazios,
os mesmos padrões do modo batch), "Comparar", que compara o netlist atual,
e "Interromper"; mostra os dois gráficos (a coluna de cada análise sobre a
referência, e o erro máximo contra o passo com as ordens medidas) e põe a
tabela de erros nas mensagens e em NOME.cmp. Ctrl+S salva os dois gráficos
(o segundo com _ordens no nome). Uma comparação é uma análise como as
outras: o progresso aparece na janela principal, Esc ou "Interromper" a
param, e nenhuma outra análise começa enquanto ela roda.
  A janela "Método de Gear" (Opções/Métodos de Gear) desenha as regiões
dos métodos escritos em "Regiões de estabilidade — métodos:" ("Desenhar"
ou Enter). Um clique no desenho mostra o h*lambda do ponto e se cada método
é estável ali; Ctrl+S salva o desenho. Com "h·λ do circuito (última
análise)" marcado, os autovalores do circuito linearizado no fim da última
análise, vezes o passo dela, aparecem como cruzes sobre as regiões: um
ponto fora da região do método mostra por que a análise divergiu. Os
autovalores são os lambda finitos de det(G + lambda*C) = 0, com G e C as
matrizes que a análise .AC monta (os capacitores e indutores tomados como
no Euler implícito, qualquer que seja o método da análise): o problema é
invertido com um deslocamento s, (G + s*C)^-1 * C, e os autovalores dessa
matriz saem pelo método QR; quando C é singular (nós sem capacitor,
correntes de fontes de tensão) as direções sem C dão autovalores infinitos,
que são deixados de fora. Circuitos com o indutor nodal X não têm esse
desenho (o seu termo 1/s não cabe em G + s*C). A comparação de métodos usa
os mesmos autovalores para escolher a ordem da referência (a maior ordem de
Gear estável com o passo dela, ou TRAP) e mostra h*|lambda| de cada passo.

Inicialização:

A análise começa com o cálculo do ponto de operação em t=0. Sem UIC, os
capacitores são substituídos por resistores de 1 GOhm e os indutores por
resistores de 1 nOhm (o valor "Gcapacitor e Rindutor no cálculo do ponto de
operação:", 1e-9), e as condições iniciais IC= não são usadas. O capacitor
B vale 1 GOhm na análise inicial, com ou sem UIC. Com UIC ("Usar condições
iniciais"), cada capacitor é uma fonte da sua tensão inicial com uma
resistência pequena em série, e cada indutor uma fonte da sua corrente inicial com uma resistência grande em
paralelo (o "Fator multiplicando dt na análise com cond. iniciais (UIC):",
1e-9, fixa essas resistências). Use UIC em circuitos sem ponto de operação,
como osciladores, ou para partir de um estado conhecido. O método de
Newton-Raphson parte do valor "Aproximação inicial para Newton-Raphson:"
(0.1) em todas as variáveis.

Opções ligadas por padrão na janela "Análise": "Usar condições iniciais"
(vale quando os parâmetros vêm da janela; o comando .TRAN liga UIC só com a
palavra UIC), "Capacitor B sempre B. E.", "Montar Cgs e Cgd em transistores
MOS", "Considerar transistores MOS na saturação para capacitâncias", Usar
"gmin stepping", "Colocar gmin em // com não lineares" e "Colocar também
fonte -vmédia.gmin no N". As outras começam desligadas; vorn --help lista
todas com os valores padrão.

Quando o netlist tem o comando .TRAN, os parâmetros do comando são usados e
copiados para a janela "Análise". Quando não tem, ou quando "Ignorar linha de
comando" (menu Opções) está marcado, os parâmetros da janela "Análise"
substituem os do comando: a janela é aberta e a análise espera por
"Aplicar". As demais opções da janela (tolerâncias, convergência,
capacitâncias) valem em todos os casos.

Nomes dos nós:

Os nós têm nomes de até 10 caracteres sem espaços, que podem ser números ou
palavras (1, 2, saida, Vcc); um nome mais longo é recusado, com uma mensagem
que dá o nome e o limite. O nó "0" é a terra; só "0" é terra: "00" e
"gnd" são nós comuns. Maiúsculas e minúsculas são diferentes: N1 e n1 são
dois nós. Os nós são numerados 1, 2, 3... na ordem em que aparecem no
netlist, lendo os nós de cada linha da esquerda para a direita (no formato
antigo do amplificador operacional, o nó de saída é numerado primeiro).
Depois dos nós vêm as correntes extras de alguns elementos, chamadas j<nome>
(por exemplo jV1) ou jx<nome> e jy<nome>. A lista de variáveis aparece na
janela principal depois da leitura, e as colunas da tabela seguem essa
ordem. O circuito pode ter no máximo 150 variáveis (nós mais correntes
extras); com mais nós a análise não é feita.

Elementos:

Nomes de elementos têm até 10 caracteres; uma palavra mais longa é cortada
e o resto é lido como o campo seguinte. Nos comandos que nomeiam um
elemento (.AC, .DC, .STEP), um nome mais longo é recusado, com uma
mensagem que dá o nome e o limite. Números são escritos como 1000, 1e3,
0.5 ou -2.5e-9, e podem ter um sufixo de escala, em maiúsculas ou
minúsculas, em todos os campos do netlist e dos comandos:
  f 1e-15   p 1e-12   n 1e-9   u (ou µ) 1e-6   m 1e-3
  k 1e3     meg 1e6   g 1e9    t 1e12          mil 25.4e-6
(m é mili e meg é mega: 2m é 0.002, 1meg é 1e6; mil é o milésimo de
polegada: 10mil é 254e-6). Letras depois de um sufixo
ou de uma unidade são ignoradas: 10k, 10kOhm, 4.7uF, 5V e 50Hz são lidos
como 10000, 10000, 4.7e-6, 5 e 50. Outro texto logo depois do número não é
lido: vale o número (10x é lido como 10) e a janela mostra um aviso, uma
vez por campo: Aviso: "10x" em R1 lido como 10. O mesmo vale para algarismos
depois de um sufixo: em 1k5 o campo vale 1000 e o 5 é lido como o campo
seguinte, com o aviso (escreva 1.5k). Não há números hexadecimais: 0x10
vale 0, com o aviso.
Valores em unidades SI (ohm, farad, henry, volt, ampère, segundo, hertz).
- R: com um valor é a resistência (obrigatória; 0 não é aceito). Com 2 a 8
  valores é um resistor não linear com corrente j = c0+c1*v+...+c7*v^7,
  v = v(nó+)-v(nó-); o programa informa o grau lido.
- G, E, F, H: com um valor é o ganho (obrigatório): transcondutância,
  ganho de tensão, ganho de corrente ou transresistência. Com 2 a 8 valores,
  a saída é um polinômio do controle, como no resistor. Em F e H o controle
  é a corrente de um curto-circuito entre <nói+> e <nói->.
- C, L, X: o valor inicial pode vir com ou sem "IC=" (C1 1 0 1e-6 IC=2 ou
  C1 1 0 1e-6 2). Antes de IC=, L= ou W= só devem vir espaços (uma
  tabulação ali termina a leitura da linha). O indutor L tem a corrente
  como variável (j<nome>); o indutor X é modelado sem corrente extra.
- K com três campos acopla dois indutores lidos antes dele, com indutância
  mútua M = k*raiz(L1*L2); os nomes dos indutores devem ser escritos com L
  maiúsculo. K com quatro nós e a relação n é um transformador ideal.
- O: amplificador operacional ideal: força v(entrada1) = v(entrada2) com
  qualquer corrente de saída. A saída é flutuante entre os dois nós de
  saída; no formato antigo (três nós) é referida à terra.
- D: com Is e VT é o diodo exponencial j = Is*(exp(v/VT)-1); com um valor ou
  nenhum é o diodo ideal, com queda de tensão Vd (0 se omitida) quando
  conduz. Is=3.7751345e-14 e VT=0.025 dão 1 mA em 0.6 V.
- Q: modelo de Ebers-Moll com efeito Early. No NPN, o diodo de emissor
  conduz iDE = Isbe*(exp(vbe/VTbe)-1) da base ao emissor e o de coletor
  iDC = Isbc*(exp(vbc/VTbc)-1) da base ao coletor; fontes alfa*iDE (do
  coletor à base) e alfar*iDC (do emissor à base) completam o modelo, e
  enquanto vce > 0 a corrente de Early (alfa*iDE-iDC)*vce/VA vai do coletor
  ao emissor: a corrente de coletor é (alfa*iDE-iDC)*(1+vce/VA). No PNP
  todos os diodos e fontes são invertidos, e o efeito Early vale enquanto
  vce < 0. Valores normais: alfa=0.99, alfar=0.5, Isbe=Isbc=3.7751345e-14,
  VTbe=VTbc=0.025, VA=100.
- M (ou W): modelo de Shichman-Hodges, com efeito de corpo e modulação do
  comprimento do canal. A linha pode começar com W em vez de M. Valores
  normais: L=1e-6, W=1e-6, K=1e-4, VT0=1, Lambda=0.01, Gama=0.3, Fi=0.6,
  Ld=1e-7. Dreno e fonte são trocados automaticamente conforme as tensões.
  Com vt = VT0+Gama*(raiz(Fi-vbs)-raiz(Fi)) (vbs só quando negativa) e
  vov = vgs-vt, a corrente de dreno é 0 com vov <= 0,
  K*(W/L)*(2*vov*vds-vds^2)*(1+Lambda*vds) com vds <= vov (região
  ôhmica) e K*(W/L)*vov^2*(1+Lambda*vds) na saturação. K não inclui o
  fator 1/2: K = u*Cox/2. Ld não encurta o canal (L é o comprimento
  efetivo); só entra nos capacitores Cgs e Cgd. No PMOS as mesmas equações
  valem com as tensões invertidas (vgs = v(fonte)-v(porta), vds =
  v(fonte)-v(dreno)), e por isso VT0 é positivo também no PMOS: VT0=1
  conduz com a porta 1 V abaixo da fonte (um VT0 negativo faz um transistor
  de depleção). Junções de corpo: diodos com Is=3.7751345e-14 e VT=0.025.
- S (ou $): a linha pode começar com $ em vez de S. Com gon e goff, a chave
  tem condutância gon quando v(nóc+)-v(nóc-) > vref e goff no caso
  contrário; com deltav diferente de 0 a transição é gradual, numa faixa de
  largura deltav (valores normais: gon=1, goff=0, vref=1, deltav=0). Com só
  vref, ou nenhum valor, é a chave ideal: curto-circuito quando o controle
  passa de vref (1 se omitido), circuito aberto no caso contrário.
- P: chave dupla: liga <nó1> ao <nó comum> quando v(nó controle) > vref e
  <nó2> ao <nó comum> no caso contrário; os valores são como na chave S.
- N: resistor definido por quatro pontos (v,j) da sua curva, com v1 < v2 <
  v3 < v4; os segmentos extremos continuam além dos pontos.
- &, /: fonte de tensão flutuante de saída igual a k*v1*v2 ou k*v1/v2, com
  v1 e v2 tensões dos nós de entrada em relação à terra (k=1 se omitido).
  No divisor, divisores muito pequenos são limitados a 1e-20.
- Y: girador com resistência de giração r (1 se omitida).
- Diodos, transistores, chaves, resistores não lineares, o capacitor B, o
  multiplicador, o divisor e as portas lógicas são não lineares: cada ponto
  é resolvido pelo método de Newton-Raphson.
- Linhas sem os campos obrigatórios, elementos desconhecidos e linhas vazias
  ou começadas por espaço são erros: a análise termina com uma mensagem.

Portas lógicas:

As portas (> inversor, ) AND, ( NAND, } OR, { NOR, ] XOR, [ NXOR) são
modelos analógicos com os parâmetros:
  V  tensão máxima de saída (a saída varia entre 0 e V)
  R  resistência de saída
  C  capacitância de cada entrada (capacitores Cin, Cin1 e Cin2 para a
     terra, incluídos automaticamente)
  A  ganho na região de transição
A saída em aberto é A*(u-V/2)+V/2 limitada entre 0 e V (invertida nas
portas inversoras), onde u é a tensão da entrada que comanda: a menor nas
portas AND e NAND, a maior nas portas OR e NOR; nas portas XOR e NXOR a
escolha depende da média das entradas. As entradas não consomem corrente
além da dos seus capacitores.

Capacitâncias em semicondutores:

Na janela "Análise", no grupo "Válido na próxima análise:", pode-se pedir
capacitores fixos junto aos semicondutores, incluídos na leitura do netlist:
  "Montar capacitor em // com diodos:" capacitor Cd em paralelo com cada
    diodo, com o valor dado (5e-12).
  "Montar Cbe e Cbc em transistores bipolares:" capacitores Cbc (1e-12)
    entre base e coletor e Cbe (5e-12) entre base e emissor.
  "Montar Cgs e Cgd em transistores MOS" (marcado): capacitores Cgd entre
    porta e dreno e Cgs entre porta e fonte, calculados por
    Cox = 2*K/u, com u = 0.05 (NMOS) ou 0.02 (PMOS), e, se "Considerar
    transistores MOS na saturação para capacitâncias" estiver marcado,
    Cgs = Cox*W*(0.75*L+Ld) e Cgd = Cox*W*Ld; senão
    Cgs = Cgd = Cox*W*(0.5*L+Ld).
Cada capacitor incluído aparece na janela principal, como "Cd 1 0 = 5e-12".
As opções valem para a próxima leitura de netlist.

Fontes de sinal:

A fonte de corrente I faz a corrente ir do <nó+>, através da fonte, ao
<nó->: I1 0 1 DC 1e-3 injeta 1 mA no nó 1. A fonte de tensão V impõe
v(nó+)-v(nó-) igual ao valor da fonte; a sua corrente j<nome> entra pelo
<nó+>, e por isso uma fonte que fornece energia ao circuito mostra corrente
negativa. As palavras PWL, EXP e SFFM (maiúsculas ou minúsculas) escolhem
essas formas; nos outros tipos basta a primeira letra (D, S, P ou N). Um
número no lugar do tipo é uma fonte DC (V1 1 0 5, I1 1 0 1m).
  DC <valor>: valor constante.
  SIN (<nível contínuo> <amplitude> <frequência> <atraso> <atenuação>
      <ângulo> <número de ciclos>): antes do atraso vale
      nível+amplitude*sen(ângulo); depois,
      nível+amplitude*exp(-atenuação*t')*sen(2*pi*(frequência*t'+
      ângulo/360)), com t' = t-atraso, durante o número de ciclos dado;
      depois disso vale o nível contínuo. Frequência em Hz, atenuação em
      1/s, ângulo em graus.
  PULSE (<amplitude inicial> <amplitude pulsada> <atraso> <tempo de subida>
      <tempo de descida> <tempo ligada> <período> <número de ciclos>):
      pulsos trapezoidais repetidos com o período dado, durante o número de
      ciclos dado; fora deles vale a amplitude inicial. Tempos de subida ou
      descida 0 são trocados por um passo interno.
  NOISE <amplitude>: ruído com valor aleatório uniforme entre -amplitude e
      +amplitude, sorteado de novo a cada ponto de tempo (0 em t=0).
  PWL (<t1> <v1> <t2> <v2> ...): até 1000 pontos (tempo, valor), números
      finitos, com os tempos em ordem crescente (dois pontos no mesmo tempo fazem um
      degrau); linear entre os pontos, o primeiro valor antes de t1 e o
      último depois do último ponto.
  EXP (<v1> <v2> <atraso1> <tau1> <atraso2> <tau2>): v1 até atraso1; depois
      v1+(v2-v1)*(1-exp(-(t-atraso1)/tau1)); a partir de atraso2 soma-se
      (v1-v2)*(1-exp(-(t-atraso2)/tau2)), de volta a v1. tau1 e tau2 não
      podem ser 0.
  SFFM (<vo> <va> <fc> <mdi> <fs>): vo+va*sen(2*pi*fc*t+mdi*sen(2*pi*fs*t)),
      uma portadora de fc Hz modulada em frequência por um sinal de fs Hz
      com índice mdi.
SIN precisa de 3 a 7 valores, PULSE de 2 a 8, EXP de 6, SFFM de 5, DC e
NOISE de 1. Os valores omitidos do SIN são atraso 0, atenuação 0, ângulo 0 e
ciclos sem fim; os do PULSE são atraso 0, subida e descida de um passo
interno, e um só pulso que dura até o fim da análise (na janela principal
aparecem tempo ligada inf, período 0 e ciclos inf). Em todas as formas o
valor em t=0 é o do ponto de operação, e no comando .AC qualquer fonte pode
ser a <fonte> excitada.

Controle de convergência:

Em circuitos não lineares cada ponto de tempo é resolvido pelo método de
Newton-Raphson, até que a variação de todas as variáveis entre duas
iterações seja menor que "Tolerância:" (1e-6; relativa para valores acima
de 1, absoluta abaixo). Se um ponto não converge em 50 iterações, o
programa usa um de dois recursos:
- Reinícios aleatórios (com a opção Usar "gmin stepping" desmarcada): as
  variáveis que não convergiram recebem valores aleatórios entre -F e +F,
  F = "Faixa de valores a usar em randomizações:" (100), e as iterações
  recomeçam; depois de 50 tentativas sem sucesso a análise termina.
- "gmin stepping" (marcado, o normal): condutâncias gmin são colocadas no
  circuito, começando com "Valor inicial de gmin:" (1.1), e divididas por
  "Fator dividindo gmin:" (10) a cada convergência, até ficarem abaixo de
  "Valor final de gmin:" (1e-12). Se não houver convergência com um gmin,
  ele é aumentado por fatores cada vez menores; quando o fator chega ao
  "Fator divisor mínimo:" (1.1) a análise termina. As condutâncias são
  colocadas em paralelo com os elementos não lineares N e S ("Colocar gmin
  em // com não lineares", com a fonte -vmédia.gmin no N se "Colocar também
  fonte -vmédia.gmin no N" estiver marcado) e/ou de todos os nós para a
  terra ("Colocar gmin de todos os nós para terra"), só nos nós que não
  convergiram, a não ser que "Colocar também em nós que convergiram" esteja
  marcado. "Listar operações" mostra cada passo. Em circuitos não
  lineares, os valores inicial e final de gmin devem ser maiores que 0, o
  fator dividindo gmin maior que 1 e o fator divisor mínimo pelo menos 1;
  senão a análise não começa, com uma mensagem que indica o campo. Em
  circuitos lineares esses valores não são usados.
Quando esses recursos desistem de um ponto e "Tentar outros auxílios quando
estes falharem" está marcado (o normal), o programa tenta mais dois antes
de terminar a análise, e diz no relatório o que tentou e se deu certo:
- Limitação das tensões de junção ("Tentando limitação das tensões de
  junção em t=... (#...)."): o ponto recomeça da solução do ponto anterior
  (na análise inicial, da aproximação inicial), e entre uma iteração e a
  seguinte a tensão de cada junção de diodo (D), transistor bipolar (Q) e
  diodo de substrato de MOS (M) só avança cerca de VT*ln(1+dv/VT) além da
  tensão crítica VT*ln(VT/(raiz(2)*Is)), calculada com o Is e o VT da própria
  junção; nos MOS as tensões de porta e de dreno avançam por passos
  limitados em torno do limiar, como nos simuladores da família SPICE. Uma
  iteração que limitou alguma tensão não conta como convergida. Primeiro
  com o recurso da análise (o "gmin stepping" de novo); se ele desistir,
  com reinícios aleatórios, que a limitação protege de valores absurdos
  (sorteados por um gerador próprio, iniciado pelo número do ponto: a mesma
  netlist dá sempre a mesma tabela). Resolve as comutações regenerativas,
  como as de multivibradores e disparadores de Schmitt sem capacitâncias
  de junção. Só age em circuitos com D, Q ou M. No final, "Usos da
  limitação de junções: N" conta os pontos que só convergiram assim.
- Rampa das fontes, só na análise inicial ("Tentando rampa das fontes na
  análise inicial."), se a limitação também falhar ou não houver junções:
  todas as fontes independentes V e I começam em 0 e sobem até o seu valor
  em passos (10% no início, dobrando a cada sucesso até 50%), cada um
  resolvido a partir da solução do anterior; um passo que falha é refeito
  com um quarto do tamanho, e a rampa desiste quando o passo fica menor que
  0,1% (ou depois de 200 passos, ou quando se pede a interrupção da
  análise), dizendo até que fração das fontes chegou.
Esses auxílios só agem num ponto em que os recursos acima desistiram: uma
análise que termina sem eles fica exatamente igual com a opção marcada ou
não. Desmarcada, a análise termina no primeiro ponto em que os recursos
acima desistem, como sempre.
"Listar soluções da análise #" mostra as iterações do ponto de tempo
indicado (0 é a análise inicial). "Mínimo pivot inicial:" (1e-15) é o menor
pivot aceito sem aviso pela solução do sistema: pivots menores geram a
mensagem "Possível sistema singular" e a tolerância é reduzida; um pivot
nulo (por exemplo, num nó ligado só a fontes de corrente) interrompe a
análise; com "Tentar outros auxílios quando estes falharem" marcado, uma
última linha, "(variáveis envolvidas: ...)", dá os nomes (até oito) das
variáveis (como na tabela) envolvidas: a da coluna do pivot nulo, a da
equação que estava na sua linha, as das colunas de que aquela coluna é
combinação (num laço de fontes de tensão, chaves ideais fechadas e diodos
ideais conduzindo aparecem as suas correntes) e as que sobraram naquela
equação (um indutor sem caminho aparece com o nó e a sua corrente).
"Montar condutor em // com diodos:" coloca uma
condutância em paralelo com cada junção. No final, o programa mostra o
número máximo de iterações e o uso dos recursos de convergência.

Resposta em frequência (comando .AC):

.AC <fonte> <DEC|OCT|LIN> <pontos> <f inicial> <f final> pede a análise de
pequenos sinais: o ganho e a fase de cada variável em função da frequência,
para diagramas de Bode. As palavras podem estar em maiúsculas ou minúsculas
(.ac v1 dec 10 1 1e6).
  <fonte>   uma fonte independente V ou I do netlist. Na análise ela vale
            1 com fase 0; todas as outras fontes independentes valem 0.
  DEC       <pontos> frequências por década;
  OCT       <pontos> frequências por oitava;
  LIN       <pontos> frequências ao todo, igualmente espaçadas.
A primeira frequência é <f inicial> e a última é sempre <f final> (em DEC e
OCT o último intervalo pode ser menor). São no máximo 100000 frequências.
Exemplo: .AC V1 DEC 10 10 1e6 dá 51 frequências, de 10 Hz a 1 MHz.

Primeiro é calculado o ponto de operação: a análise inicial em t=0, sem
condições iniciais (UIC é ignorado), com os capacitores como condutâncias e
os indutores como resistências de "Gcapacitor e Rindutor no cálculo do ponto
de operação:", por Newton-Raphson com os recursos de convergência e as
fontes nos seus valores em t=0. Depois cada elemento entra com o seu modelo
linearizado nesse ponto (diodos, transistores, resistores não lineares...;
chaves e diodos ideais ficam no estado do ponto de operação), e os
elementos reativos com as suas impedâncias: jwC nos capacitores (também os
capacitores dos semicondutores e das portas), jwL nos indutores L, X e nos
acoplamentos K (jwM), o capacitor B com a capacitância do seu controle no
ponto de operação, e o transformador ideal como no tempo. Em cada
frequência o sistema complexo é resolvido por Gauss-Jordan com o mesmo
pivoteamento e as mesmas mensagens de pivot pequeno ou nulo (a análise #0 é
o ponto de operação; a frequência k da lista é a análise # k).

A tabela tem o nome do arquivo do netlist até o seu primeiro "." mais
.ac.tab (amp.net gera amp.ac.tab; a tabela do .TRAN não é tocada). A
primeira linha tem "f" e, para cada variável, "dB(nome)" e "fase(nome)";
cada linha seguinte tem a frequência em Hz, e para cada variável o módulo
em dB (20 log10 do módulo) e a fase em graus, entre -180 (exclusive) e
180. Um módulo nulo (ou menor que 1e-20) é escrito como -400 dB, com fase 0
quando é nulo. No gráfico,
marque "Frequência em escala logarítmica" na janela "Seleção de tabelas" e
use "f" como variável X e, por exemplo, "dB(2)" como variável Y.

Um netlist pode ter .TRAN, .AC ou os dois. Com os dois, a análise no tempo é
feita primeiro e depois a análise em frequência, cada uma com a sua tabela
e a sua linha "Terminado com sucesso". Só com .AC, não há análise no tempo
nem espera por "Aplicar": as opções da janela "Análise" (tolerâncias,
convergência, gmin) valem como estiverem. "Ignorar linha de comando" só
diz respeito ao .TRAN: marcado, a análise no tempo usa a janela "Análise"
(esperando por "Aplicar") e a análise em frequência vem depois.
  Durante a varredura a barra de estado mostra "f = ... Hz de ... Hz", e ela
pode ser parada como a análise no tempo (Arquivo/Interromper análise, Esc,
ou Ctrl+C no modo --batch): as linhas já escritas ficam na tabela e a
mensagem é "Análise interrompida pelo usuário em f=... Hz (#...).
Resultados parciais salvos em ...". Uma análise no tempo interrompida não é
seguida pela análise em frequência.

Erros do comando .AC (cada um com a sua mensagem, e a análise não é feita):
fonte que não existe no netlist, elemento que não é fonte independente,
varredura que não é DEC, OCT nem LIN, número de pontos que não é um inteiro
maior que 0, <f inicial> não positiva em DEC ou OCT (ou negativa em LIN),
<f final> menor que <f inicial>, mais de 100000 frequências, LIN com 1 ponto
e frequências diferentes, número errado de campos, e f=0 num circuito com
indutor X (cuja admitância seria infinita).

Ponto de operação e varredura DC (comandos .OP e .DC):

.OP (em maiúsculas ou minúsculas) pede o ponto de operação do circuito,
calculado como na análise em frequência: a análise inicial em t=0 por
Newton-Raphson, com os recursos de convergência, sem condições iniciais
(UIC é ignorado), os capacitores como condutâncias e os indutores como
resistências de "Gcapacitor e Rindutor no cálculo do ponto de operação:", e
as fontes nos seus valores em t=0. Depois de "Calculando...", a janela
mostra "Ponto de operação:" e uma linha por variável, com o nome da tabela,
o valor e a unidade (V nas tensões dos nós, A nas correntes), por exemplo
"2 = 8 V" e "jV1 = -0.004 A". Seguem-se uma linha por diodo (corrente do
anodo para o catodo e tensão), por transistor bipolar (Ic e Ib entrando no
coletor e na base, Vbe, Vce e a região: ativa, saturação, corte ou ativa
reversa; uma junção conduz a partir de 0.5 V diretos) e por transistor MOS
(Id entrando no dreno, Vgs, Vds e a região: corte, triodo ou saturação).
  A tabela tem o nome do netlist até o primeiro "." mais .op.tab (amp.net
gera amp.op.tab): a primeira linha tem os nomes das variáveis, a segunda os
seus valores. Um netlist pode ter .OP junto com .TRAN e .AC; a ordem das
análises é sempre .OP, .DC, .TRAN, .AC, cada uma com a sua tabela e a sua
linha "Terminado com sucesso". Sem .TRAN (só com .OP, .DC ou .AC), não há
espera por "Aplicar": as opções da janela "Análise" valem como estiverem.
.OP não tem campos: uma linha .OP com campos é recusada.

.DC <elemento> <início> <fim> <passo> (em maiúsculas ou minúsculas) pede uma
varredura DC: um ponto de operação para cada valor do elemento, de <início>
a <fim> em passos de <passo> (o último valor é <fim> quando o passo chega
nele). O elemento é uma fonte independente V ou I, cujo valor é trocado em
cada ponto qualquer que seja o seu tipo (DC, SIN, PULSE, NOISE), ou um
resistor linear, cuja resistência é trocada. As outras fontes ficam nos
seus valores em t=0. Cada ponto é calculado como o ponto de operação, com o
Newton-Raphson partindo da solução do ponto anterior; no fim os elementos
voltam aos seus valores do netlist. Com um segundo elemento, a varredura
dele é a externa e dá uma família de curvas: por exemplo as características
de saída de um transistor bipolar, Ic x Vce para cinco correntes de base:
  .DC VCE 0 10 0.05 IB 1e-5 5e-5 1e-5
  A tabela tem o nome do netlist até o primeiro "." mais .dc.tab. A primeira
coluna é o elemento varrido (a segunda, o segundo elemento, quando há), e
depois vêm as variáveis, como na tabela do .TRAN. As linhas vêm em blocos da
varredura interna, um bloco para cada valor da externa. No gráfico, cada
bloco é uma curva separada: nenhuma linha volta do fim de um bloco ao
começo do seguinte (a curva recomeça onde a coluna X muda de sentido, quando
X é a primeira coluna da tabela). Durante a varredura a barra de estado
mostra, por exemplo, "V1 = 0.35 V de 5 V", e ela pode ser parada como as
outras análises: as linhas já escritas ficam inteiras na tabela e a
mensagem é "Análise interrompida pelo usuário em V1=... V (#...).
Resultados parciais salvos em ...". Um ponto sem solução (um pivô nulo,
falta de convergência) termina a varredura com as mensagens de sempre e
mais uma que diz o ponto: "Ponto 3 de 4 da varredura DC sem solução:
R2=-1000 Ω. A tabela tem os 2 pontos anteriores." (com os dois valores
numa varredura de dois elementos). Com --png, o gráfico mostra as tensões
dos nós em função do valor varrido. Em "Seleção de tabelas", "Copiar" põe
como variável X o elemento varrido (veja "Gráficos").
  Erros do comando .DC (cada um com a sua mensagem, a linha marcada no
editor, sem tabela e com código de saída 1): elemento que não existe no
netlist, elemento que não é fonte V ou I nem resistor linear, resistor que
passaria por resistência nula, passo nulo, passo cujo sinal não leva de
<início> a <fim>, mais de 100000 pontos ao todo, valor que não é um número,
o mesmo elemento nas duas varreduras, e número de campos diferente de 4 ou
8.

Passos de um parâmetro (comando .STEP):

.STEP (em maiúsculas ou minúsculas) repete todas as análises do netlist
(.OP, .DC, .TRAN, .AC, nessa ordem) para cada valor de um elemento, até 50
valores:
  .STEP R1 LIST 1k 2k 4k          os valores dados, na ordem dada
  .STEP C1 LIN 1u 5u 1u           de <início> a <fim> em passos de <passo>
  .STEP C1 DEC 5 1n 1u            <pontos> por década (OCT: por oitava) de
                                  <início> a <fim>; <fim> é o último valor
Os valores aceitam os sufixos de escala e as unidades dos outros números.
Só um .STEP por netlist. O elemento pode ser:
  R      um resistor linear (resistência; nunca 0)
  C, L   um capacitor (capacitância) ou um indutor (indutância); os K que
         acoplam um indutor passo a passo seguem a nova indutância
  K      uma indutância mútua (o coeficiente de acoplamento)
  V, I   uma fonte independente DC (o valor), SIN (a amplitude, o segundo
         valor) ou PULSE (a amplitude pulsada, o segundo valor); as fontes
         PWL, EXP, SFFM e NOISE não podem ser passo
A janela mostra a lista dos valores ("Passos de R1 (3): 1000 2000 4000 Ω.")
e, antes de cada passo, "Passo 2 de 3: R1 = 2000"; depois vêm as mensagens
das análises como numa análise sem passos. A última linha diz quantos
passos terminaram com sucesso: "Passos terminados com sucesso: 3 de 3.".
  Cada passo tem as suas tabelas, com _p e o número do passo antes do
primeiro "." do nome: rc_p1.tab, rc_p2.tab..., rc_p1.ac.tab, rc_p1.op.tab,
rc_p1.dc.tab. Um passo que falha (por exemplo, sem convergência) não
impede os seguintes; um passo cuja análise não pode começar (uma tabela
que não pode ser criada) termina a série. O código de saída é 0 só quando
todos os passos terminam com sucesso.
  Durante a série, a barra de estado e a linha de progresso do modo batch
mostram "passo 2 de 3" antes do progresso da análise. "Interromper
análise" (Esc), SIGINT ou SIGTERM terminam a série inteira depois de uma
linha inteira da tabela: as tabelas já gravadas ficam inteiras, os passos
seguintes não são feitos, e a mensagem diz o passo: "Série de passos
interrompida no passo 2 de 3 (R1 = 2000 Ω); as tabelas já gravadas estão
completas." (no modo batch, código de saída 130 ou 143).
  As medidas (.MEAS) e os componentes de Fourier (.FOUR) são feitos em cada
passo. O arquivo de medidas tem uma linha por passo, com o valor do passo na
primeira coluna (o nome do elemento), de modo que "Plotar" desenha, por
exemplo, tau em função de R1 ("rc.meas R1 tau"):
  R1 tau
  1000 0.001
  2000 0.002
Os componentes de Fourier de cada passo vão para o arquivo do passo
(rc_p1.four, rc_p2.four...). Uma medida que um passo não consegue fazer
fica "nan" na linha desse passo.
  No fim da série o elemento volta ao valor do netlist. Erros do comando
(cada um com a sua mensagem e a linha marcada no editor): elemento que não
existe ou que não pode ser passo, resistor que passaria por 0, varredura
que não é LIN, DEC, OCT nem LIST, número de campos errado, valor que não é
um número, passo nulo ou que não leva de <início> a <fim>, <pontos> que não
é inteiro, DEC ou OCT com <início> que não é maior que 0 ou com <fim> menor
que <início>, mais de 50 valores, e um segundo .STEP.
  Em "Seleção de tabelas", "Curvas dos passos" enche a lista com as
variáveis X e Y em cada passo da última análise (até 20 passos), uma curva
por passo, e a legenda mostra o valor de cada uma ("R1=2000"). As tabelas
são as da análise cuja tabela "Procurar..." escolheu por último (a de
"Copiar"), ou, senão, as da última análise do netlist. Com "Replotar após a
análise", uma lista que "Curvas dos passos" encheu e que não foi mudada é
enchida de novo com os passos da nova análise e desenhada. Com --png, o
gráfico de uma análise com passos mostra a última tensão de nó (na .AC, o
seu dB) de cada passo, uma curva por passo.

Medidas (comandos .MEAS e .FOUR):

Uma linha .MEAS (ou .MEASURE, em maiúsculas ou minúsculas) pede um número
tirado da tabela de uma análise: TRAN (a tabela do .TRAN, x é o tempo t),
AC (a tabela .ac.tab, x é a frequência f) ou DC (a varredura .DC, x é o
valor varrido). Cada medida é feita logo depois da sua análise, a partir da
tabela gravada, e aparece como "Medida tau = 0.00100050" (seis algarismos).
Espaços em volta de "=" e dentro de parênteses não importam. O nome de uma
medida não distingue maiúsculas de minúsculas (TAU e tau são a mesma
medida, também no PARAM) e aparece como foi escrito: um nome repetido, em
qualquer caixa, é recusado na leitura da linha ("Medida TAU não foi feita:
o nome já é o da medida tau da linha 6 ..."), e a primeira linha vale.
  .MEAS TRAN <nome> <MIN|MAX|PP|AVG|RMS|INTEG> <coluna> [FROM=<x1>]
            [TO=<x2>]
      mínimo, máximo, pico a pico, média, valor eficaz ou integral de x1 a x2
      (sem FROM/TO, toda a análise). AVG, RMS e INTEG usam a regra dos
      trapézios sobre as linhas da tabela (RMS sobre os quadrados das
      linhas) e dividem pela largura x2-x1.
  .MEAS TRAN <nome> TRIG <coluna> VAL=<v> [TD=<x>] [<cruzamento>]
                    TARG <coluna> VAL=<v> [TD=<x>] [<cruzamento>]
      a diferença entre o x do TARG e o x do TRIG (um atraso, um tempo de
      subida). "TRIG AT=<x>" ou "TARG AT=<x>" usa um x fixo.
  .MEAS TRAN <nome> WHEN <coluna>=<v> [TD=<x>] [FROM=<x1>] [TO=<x2>]
                    [<cruzamento>]
      o x em que a coluna cruza v. O valor pode ser outra coluna
      (WHEN v(2)=v(1)): o cruzamento das duas.
  .MEAS TRAN <nome> FIND <coluna> AT=<x>
  .MEAS TRAN <nome> FIND <coluna> WHEN <coluna2>=<v> [opções de WHEN]
      o valor da coluna em x, ou no cruzamento de coluna2.
  .MEAS TRAN <nome> PARAM=<expressão>
      + - * /, parênteses, números (com sufixos) e os nomes de medidas já
      feitas, por exemplo PARAM='subida/tau'. Aspas ou chaves são opcionais.
      Uma expressão mal escrita ("expressão incompleta", falta de ")") é
      recusada na leitura da linha, antes da análise; um nome sem medida
      ou uma divisão por zero só aparecem depois dela.
O <cruzamento> é RISE=<k>, FALL=<k>, CROSS=<k> ou LAST: RISE=k é a k-ésima
subida pelo valor, FALL=k a k-ésima descida, CROSS=k o
k-ésimo cruzamento de qualquer tipo, LAST (ou RISE=LAST...) o último; sem
nenhum, CROSS=1. TD=x só conta cruzamentos a partir de x. Uma subida é um
trecho entre duas linhas que vai de abaixo do valor até ele ou acima.
  Colunas: um nome da primeira linha da tabela (t, 2, saida, jV1, dB(2)),
ou v(nó), v(a,b) (a diferença; o nó 0 é a terra), i(V1) (a coluna jV1 da
corrente da fonte V1) e, na tabela AC, dB(nó), fase(nó), dB(a,b) e
fase(a,b); na tabela AC, v(nó) é o módulo (10^(dB/20)) e v(a,b) o módulo da
diferença dos fasores. Os nomes são procurados primeiro exatamente e
depois sem diferença entre maiúsculas e minúsculas.
  Numa varredura DC de dois elementos (uma família de curvas), as medidas
DC usam a primeira curva, e uma linha diz quais linhas da tabela ela ocupa.
  Os valores entre duas linhas da tabela são interpolados linearmente entre
elas (também no AC, em que as frequências não são igualmente espaçadas); os
extremos FROM e TO entram com os valores interpolados. Uma faixa FROM/TO
que passa do começo ou do fim da análise é cortada a ela, como nos outros
simuladores (numa análise de 5 ms, MAX ... FROM=1m TO=7m mede de 1 a 5 ms,
e AVG e RMS dividem por 4 ms), e uma linha diz de onde a onde foi medido
("Medida tarde: o intervalo de 0.001 a 0.007 passa da análise; foi medido
de 0.001 a 0.005."); uma faixa toda fora da análise é recusada ("o
intervalo de 0.006 a 0.009 fica fora da análise, que vai de 0 a 0.005").
Quando a linha dá só um extremo e ele fica fora da análise, a recusa nomeia
esse extremo como foi escrito ("FROM=0.006 fica fora da análise, que vai de
0 a 0.005"; com TD, "TD=...").
  Números aceitam os sufixos T G MEG K M U N P F MIL (1m = 0,001; 1meg =
1e6) e letras de unidade depois deles (10ms, 1kHz).
  .FOUR <fundamental> <coluna>... dá, para cada coluna, os componentes de
Fourier do último período da análise no tempo (de t final - 1/fundamental
até t final), como nos outros simuladores: o período é interpolado em 200
pontos igualmente espaçados e as somas de Fourier desses pontos dão o nível
contínuo e os harmônicos 1 a 9, com frequência, amplitude, fase (graus, do
seno) e amplitude normalizada pela fundamental; depois a distorção
harmônica total (THD) em %: a raiz da soma dos quadrados dos harmônicos 2
a 9 dividida pela fundamental. Cada coluna sai uma vez: uma coluna que já
está num .FOUR (na mesma linha ou numa anterior) com a mesma fundamental é
deixada de lado com um aviso ("A coluna v(2) já está no .FOUR da linha 6:
os seus componentes saem uma vez."); com outra fundamental ela é recusada,
pois NOME.four teria dois cabeçalhos iguais.
  Arquivos: as medidas vão para <netlist até o primeiro ".">.meas, com uma
linha com os nomes das medidas e uma linha com os seus valores ("nan" para
uma medida que não foi feita); os componentes de Fourier vão para o mesmo
nome com .four, com uma linha por harmônico (0 é o nível contínuo): h, e
para cada coluna f(coluna), A(coluna), fase(coluna) e An(coluna), e no fim
a linha "THD(%)" com a THD de cada coluna ("nan" nos campos de uma coluna
que não foi feita). Cada arquivo é gravado inteiro ou não é gravado. Com
.STEP, as medidas são feitas em cada passo: NOME.meas tem uma linha por
passo, com o valor do passo na primeira coluna (o nome do elemento; veja
"Passos de um parâmetro"), e cada passo grava o seu NOME_p1.four,
NOME_p2.four...
  Uma medida que não pode ser feita (sem cruzamento, faixa de x toda fora da
análise, nome repetido, coluna que não está na tabela, linha mal escrita, análise que não
existe no netlist ou que não terminou) mostra o motivo e a linha do
netlist, por exemplo "Medida nunca não foi feita: v(2) não cruza 2
(CROSS=1) (linha 6)."; as outras medidas são feitas, as tabelas ficam, a
última linha lista as que não foram feitas ("Medidas não feitas: nunca
(linha 6), ..."), o editor marca a primeira delas e a análise termina com
código de saída 1. Em --batch
as medidas saem na saída padrão como todas as mensagens.

Gráficos:

O menu Gráficos abre a janela "Seleção de tabelas". Cada linha da lista é
uma curva: <arquivo da tabela> <variável X> <variável Y>, por exemplo
"teste.tab t 2" (o nome do arquivo deve ter um "." e pode ter espaços só
antes do "."); linhas começadas por * são comentários. Até 20 curvas.
  "Procurar..."  escolhe uma tabela e acrescenta uma linha com ela e com as
                 variáveis X e Y dadas (a janela abre na pasta da última
                 tabela, já escolhida); "Copiar" acrescenta a linha para a
                 última tabela (depois de uma análise, a tabela nova).
                 Quando a variável X é t e a tabela não tem a coluna t
                 (uma tabela .dc.tab ou .ac.tab), a linha leva a primeira
                 coluna da tabela (o elemento varrido, f), e o campo fica
                 t; isso vale também para "Procurar..." e "Curvas dos
                 passos".
  "Limpar"       apaga a lista.
  "Curvas dos passos" enche a lista com as variáveis X e Y de cada passo da
                 última análise com .STEP (veja "Passos de um parâmetro").
                 O que vem depois da variável Y numa linha da lista (o
                 valor do passo, "R1=2000") aparece na legenda.
  "Usar os nomes (e não as colunas)" faz as variáveis serem os nomes da
                 primeira linha da tabela (t, 1, jV1...); desmarcado, são
                 números de colunas.
  "Escalar cada curva separadamente" desenha cada curva na sua escala: a
                 grade fica, e com "Rótulos em todas as linhas da grade" a
                 legenda mostra o mínimo e o máximo de Y de cada curva (e de
                 X, quando as curvas não têm o mesmo intervalo de X).
  "Usar estas escalas" usa Xmin, Xmax, Ymin, Ymax; "Copiar escalas" copia as
                 escalas do gráfico para esses campos.
  "Multiplicar correntes por" multiplica as curvas cujas variáveis Y começam
                 com j minúsculo (correntes).
  "Marcar pontos" marca cada ponto com um pequeno quadrado.
  "Frequência em escala logarítmica" desenha X em escala logarítmica (para
                 tabelas .ac.tab): as linhas da grade caem nas décadas (e
                 em 2..9 dentro de cada década quando há espaço), os rótulos
                 mostram as frequências, e as teclas a, r, < e > agem sobre
                 as décadas. Só pontos com X maior que 0 são desenhados.
  "Rótulos em todas as linhas da grade" (marcada ao começar) põe a grade em
                 passos de 1, 2 ou 5 vezes uma potência de 10 e escreve o
                 valor arredondado em cada linha, com a unidade da coluna
                 quando ela é conhecida (s, Hz, V, A, Ω, dB, °), pela
                 primeira linha das tabelas do VORN: t, f, dB(...) e
                 fase(...); numa tabela .dc.tab, o elemento varrido pela
                 sua letra (V em volts, I em ampères, R em ohms); os nós
                 em V e as correntes em A. As correntes são as últimas
                 colunas de nome j seguido da letra maiúscula de um
                 elemento (jV1, jL1, jxH1); um nó de nome começado por j
                 (jout, j1) fica em V. Um nó de nome igual ao de uma
                 corrente e logo antes delas não pode ser distinguido e é
                 tomado por corrente. Uma coluna de nome começado por j é
                 multiplicada por "Multiplicar correntes por" e a unidade
                 diz isso (mA, µA; mV num nó). A legenda fica num quadro e
                 diz a tabela de cada curva: o nome do arquivo, ou, quando
                 duas tabelas de pastas diferentes têm o mesmo nome, o
                 menor final do caminho que as distingue (rc/demo.tab e
                 rl/demo.tab). O quadro vai para o canto da área do
                 gráfico que cobre menos das curvas como são desenhadas
                 (superior esquerdo, superior direito, inferior esquerdo,
                 inferior direito, nessa ordem quando empatam), sempre
                 dentro dos eixos, longe dos rótulos.
                 Desmarcada, o gráfico só tem os rótulos dos extremos dos
                 eixos, como antes.
  "Plotar"       lê as tabelas e abre a janela "Gráfico". Tabelas de
                 qualquer comprimento são mostradas inteiras: o gráfico
                 mostra todos os pontos, reduzidos em cada
                 coluna de pixels ao menor e ao maior valor, de modo que
                 nenhum pico se perde; com zoom em até 100000 linhas, as
                 linhas são lidas de novo do arquivo e desenhadas uma a uma.
                 A memória não cresce com a tabela: de cada tabela ficam as
                 primeiras 200000 linhas e um resumo de 16384 trechos. A
                 análise espectral usa as primeiras 200000 linhas. Se a
                 tabela mudar depois de "Plotar", o zoom mostra só o resumo
                 e a barra de estado avisa; clique em "Plotar" de novo.
                 Rápido: enquanto grava uma tabela, o VORN faz dela um
                 resumo; "Plotar" de uma tabela de mais de 200000 linhas
                 que o próprio programa gravou nesta sessão lê só as
                 primeiras 200000 linhas e tira o resto do resumo (2000001
                 linhas no tempo de 200000). Lê a tabela inteira (cerca de
                 0,1 s por curva para 2000001 linhas) quando o arquivo não
                 é mais o gravado (outro programa o escreveu ou mudou,
                 mesmo que o tamanho e a data fiquem), quando o x da curva
                 não é a primeira coluna ou o y está além da 64ª coluna,
                 com "Usar os nomes (e não as colunas)" desmarcado, ou se a
                 tabela é de uma sessão anterior ou mais antiga que as
                 últimas que o programa guarda resumidas (até 8; menos,
                 se tiverem muitas colunas).
                 Uma coluna que a tabela não tem é dita ("Coluna 1 não
                 encontrada.", depois da linha "Colunas: ..." com as
                 colunas da tabela); numa tabela de frequência (.ac.tab),
                 em que um nó tem as colunas dB(nó) e fase(nó), uma linha
                 a mais diz quais são: "Na tabela 1, de frequência, as
                 colunas de 1 são dB(1) e fase(1)."
  "Replotar após a análise" repete "Plotar" depois de cada análise que
                 termina com sucesso (desmarcado, a análise só fecha o
                 gráfico).
Teclas da janela "Gráfico":
  a   reduz a escala X à metade        r   dobra a escala X
  <   desloca para a esquerda          >   desloca para a direita
  +   reduz a escala Y à metade        -   dobra a escala Y
  u   desloca para cima                d   desloca para baixo
  setas   o mesmo que <, >, u e d
  espaço  lê de novo as escalas de Xmin, Xmax, Ymin e Ymax
  c   troca as cores das curvas        i   inverte fundo preto/branco
  z   volta à escala anterior ao último zoom (sem zoom, não faz nada)
  #   ajusta o gráfico ao tamanho 640 x 400
  m   mostra ou esconde o quadro "Medidas" (também em Opções, "Medidas no
      gráfico")
O quadro "Medidas", no canto superior direito, mede a curva de número
"Curva #" (da janela "Seleção de tabelas") entre os dois últimos pontos
marcados com o botão direito (ou, sem eles, na faixa visível): mínimo,
máximo, pico a pico, média, RMS (regra dos trapézios), a frequência pelas
subidas através da média (número de subidas menos 1 dividido pelo tempo
entre a primeira e a última) e o tempo de subida de 10% a 90% da excursão
(da primeira subida por 10% à subida seguinte por 90%). Com "Frequência em
escala logarítmica", mostra o máximo da curva (em dB) e as frequências 3 dB
abaixo dele de cada lado. Numa tabela mais longa que as 200000 linhas que
o gráfico guarda, o quadro mede só essas linhas e diz até que x elas vão.
Ctrl+S guarda o quadro na imagem. As teclas e o zoom apagam os pontos
marcados; marque-os depois.
Mouse: arrastar com o botão esquerdo para a direita e para baixo faz zoom
no retângulo marcado (durante o arraste a barra de estado mostra dX, 1/dX
em Hz e dY). O botão direito mostra as coordenadas do ponto mais próximo;
com Ctrl, mostra também as diferenças (dx, dy), a média, dy/dx e a razão
y/yant em relação ao ponto marcado antes (na escala logarítmica, em lugar
de dy/dx, a razão das frequências x/xant e a variação de Y por década,
dy/década; o arraste mostra X1/X0, o número de décadas, dY e dY/década);
com Alt, permite escolher a cor da curva. Ao mover o mouse sem arrastar, a
barra de estado mostra X e Y (quando as curvas usam a mesma escala). As
curvas ficam dentro do quadro do gráfico também depois de um zoom, e no
fundo branco as cores claras (amarelo) são desenhadas mais escuras. Ctrl+S
salva a imagem do gráfico num arquivo PNG (o diálogo abre na pasta da
tabela da curva 1).

Análise espectral:

Na janela "Seleção de tabelas", "Calcular espectro" escolhe a curva de
número "Curva #" (já plotada) e abre a janela "Espectrograma/espectro". Os
valores Y da curva são tomados como amostras igualmente espaçadas no tempo
(a frequência de amostragem é 1 sobre o segundo valor X da tabela). Campos:
"Tamanho da FFT" (potência de 2, até 65536; outros valores são
arredondados para cima), "Superposição" (distância em amostras entre o
início de segmentos sucessivos), "Frequência mínima" e "Frequência máxima"
(Hz), "Primeira amostra", "Segmentos na tela" (amostras cobertas pela
largura do espectrograma), "Mínima amplitude" e "Máxima amplitude", "Médias
p/espectro", "Escala" (Linear, Raiz, Log), "Janela" (Retangular,
Triangular, Parabólica, Cosseno+1), "Tempo" (Amostras ou Segundos) e "Cores"
(P&B ou Colorido, com a paleta do arquivo vorn.xpl da pasta atual ou, se
ele não estiver lá, a cópia instalada com o programa).
  "Espectro" mostra a média das amplitudes dos espectros de vários
    segmentos. Uma senóide de amplitude P cuja frequência cai sobre uma
    raia (um múltiplo da frequência de amostragem dividida pelo tamanho da
    FFT) aparece com amplitude P. Entre duas raias o pico é menor; no pior
    caso, a meio caminho entre duas raias, ele é de 0,64*P com a janela
    Retangular, 0,77*P com a Parabólica, 0,81*P com a Triangular e 0,85*P
    com a Cosseno+1, a que mais se aproxima de P. Setas
    esquerda e direita deslocam a frequência; para cima e para baixo
    deslocam a amplitude; A e R reduzem ou dobram a faixa de frequências;
    + e - do teclado numérico mudam a amplitude máxima. Um clique mostra a
    frequência e a amplitude (também em dB) da raia mais próxima.
    Abaixo do desenho a janela mostra a taxa de amostragem da tabela, a
    largura de uma raia (a taxa dividida pelo tamanho da FFT) e a maior
    frequência que um espectro tem (a metade da taxa). O botão "Ajustar ao
    sinal" faz uma FFT da curva a partir de "Primeira amostra", do maior
    tamanho que as linhas seguintes permitem (até 65536), e acha as
    componentes mais fortes (a maior raia acima de 0 Hz e as que ficam a
    menos de 40 dB dela); então escreve esse tamanho em "Tamanho da FFT",
    0 em "Frequência mínima" e uma frequência redonda acima da maior dessas
    componentes em "Frequência máxima" (no máximo a metade da taxa), e
    mostra o espectro de novo. Os valores iniciais dos campos não mudam.
  "Espectrograma" mostra o espectro ao longo do tempo: tempo na horizontal,
    frequência na vertical e amplitude em cores. "Ignorar espectros de
    sinal truncado" pinta com a menor cor os segmentos que passam do fim da
    tabela. O mouse mostra a amostra, o tempo e a frequência. À direita do
    desenho, a escala de cores vai da menor amplitude (embaixo) à maior
    (em cima), com as amplitudes em dB. A barra de cores da janela
    "Espectro" continua como era.
Ao lado do espectro, um quadro mostra a THD e os nove primeiros harmônicos
do pico mais forte (fora do nível contínuo): a frequência do pico é o
centro das potências das suas raias (um tom entre duas raias fica entre
elas); para cada harmônico h, a raia mais próxima de h vezes essa
frequência, a frequência h vezes a do pico e a maior amplitude das raias a
até 1 (janela Retangular) ou 2 (as outras janelas) raias dela; a THD é a
raiz da soma das potências dessas raias nos harmônicos 2 a 9 sobre a do
primeiro, em %. Harmônicos acima da metade da frequência de amostragem não
entram. Um pico a menos de 2 (Retangular) ou 4 raias de 0 Hz não se separa do
nível contínuo: o quadro pede então uma FFT maior. A janela espalha um tom
pelas raias vizinhas, e um pico a poucas raias de 0 Hz se espalha até as
faixas dos seus harmônicos: uma senóide pura leria uma THD falsa (1,6 %
para 1 kHz em 5 ms a 1 us, FFT 4096, Cosseno+1). Quando o espalhamento do
pico daria mais de 0,1 % na THD de uma senóide pura, o quadro mostra "THD:
o pico se espalha nos harmônicos (X %); use uma FFT maior" em vez da THD.
Sem janela (Retangular) um tom entre duas raias se espalha muito longe, e
com a Triangular e a Parabólica mais que com a Cosseno+1: o quadro sugere
então também a janela Cosseno+1. Um tom exatamente sobre uma raia não se
espalha.
Ctrl+S nas janelas "Espectro" e "Espectrograma" salva a imagem num arquivo
PNG.

Netlists de outros simuladores:

(Para traduzir um netlist SPICE inteiro, com modelos e subcircuitos, veja
"Netlists SPICE" abaixo.) Netlists escritos para outros simuladores do tipo
SPICE são lidos em boa parte: resistores, capacitores e indutores com valores e IC=, fontes
independentes DC, SIN, PULSE, PWL, EXP e SFFM (com os valores omitidos
do SIN e do PULSE como neles), fontes controladas E, G, F e H lineares,
acoplamentos K, sufixos de escala (10k, 1meg, 4.7u), comandos em
minúsculas (.tran, .ac), continuações "+" e .END, e .op e .dc (com uma ou
duas varreduras de fontes V, I ou resistores, na mesma ordem de campos).
Não são lidos: subcircuitos (.SUBCKT, X<nome> ... e .ENDS; aqui X é o
indutor nodal), modelos (.MODEL e os nomes de modelo nas linhas D, Q e M),
.OPTIONS, .PARAM, .INCLUDE, .LIB, expressões entre chaves, F e H
controladas pela corrente de uma fonte V (aqui o controle é um par de nós)
e comentários no fim da linha com ";" ou "$" (o texto depois do último
campo é ignorado, mas no lugar de um campo opcional ele é lido como o
campo). A palavra AC depois do valor de uma fonte é ignorada. Como
converter:
- Um .TRAN <passo> <tempo final> desses simuladores vira
  .TRAN <tempo final> <passo> <método> (a ordem é a inversa, e o método é
  obrigatório: .tran 1u 1m vira .TRAN 1m 1u TRAP).
- Diodos e transistores: troque o nome do modelo pelos parâmetros na própria
  linha (D1 a k 1e-14 0.025; Q1 c b e NPN 0.99 0.5 ...; M1 d g s b NMOS
  L=1u W=10u 2e-5 0.7); K daqui é metade do KP de lá.
- Subcircuitos: copie o conteúdo de cada instância com nós e nomes
  próprios.
- F e H: ponha uma fonte V de 0 V em série no ramo de controle e use os
  seus dois nós como <nói+> e <nói->, que aqui formam o curto-circuito
  medido.
- Comandos que faltam (.OPTIONS e outros) correspondem aos campos da janela
  "Análise" (veja vorn --help).

Netlists SPICE:

Um netlist SPICE (de um livro, de uma apostila, de um fórum) é traduzido
para um netlist do VORN e então analisado: os arquivos de extensão .sp,
.spice, .cir e .ckt (em Arquivo/Abrir, na linha de comando ou em --batch),
qualquer arquivo dado com --spice (vorn --spice livro.txt, vorn --batch
livro.txt --spice) e os escolhidos em Arquivo/Importar netlist SPICE... A
tradução é salva ao lado do netlist como NOME.vorn.net (amp.cir gera
amp.vorn.net, e as tabelas amp.tab, amp.ac.tab...) e é ela que é analisada;
nas janelas ela é aberta no editor de netlist. Reanalisar analisa a
tradução (com as edições feitas nela); para traduzir de novo, abra o
netlist SPICE outra vez.
  As mensagens da tradução dizem, linha a linha, no que cada linha virou
("linha 4: r1 in out 1k -> R1 in out 1000"), e citam cada parâmetro, linha
ou recurso sem equivalente no VORN, que fica de fora ("parâmetro RB do
modelo Q2N2222 sem equivalente no VORN: ignorado"). A última linha conta as
linhas traduzidas e os itens ignorados. Um netlist cujo sentido não pode ser
mantido termina com a mensagem do motivo, "o netlist não pode ser
traduzido", e nada é salvo nem analisado.

Tradução de cada linha SPICE:
  R C L          R, C, L com o valor (ou R=, C=, L=) e IC=<valor>
  K              K L<nome1> L<nome2> <k>, depois de todos os indutores
  V I            DC <valor>, ou a forma de onda SIN, PULSE, PWL, EXP ou SFFM
                 com os valores omitidos como no SPICE (frequência 1/tstop;
                 subida e descida tstep, largura e período tstop; tau1 e
                 tau2 tstep, atraso2 atraso1+tstep); com forma de onda, o
                 valor DC fica de fora. AC <mag> marca a fonte do .AC
  E G            ganho, ou POLY(1) <nós de controle> <c0> <c1> ... (o
                 polinômio do VORN, até c7)
  F H            a fonte V de controle ganha em série um curto-circuito
                 (dois nós novos) que é o ramo de controle <nói+> <nói->
  D              D <nó+> <nó-> <Is> <VT> com Is = IS*área e VT = N*kT/q; RS
                 vira um resistor em série (RS/área) com um nó interno
  Q              Q <nóc> <nób> <nóe> NPN|PNP com alfa = BF/(1+BF), alfar =
                 BR/(1+BR), Isbe = IS/alfa, Isbc = IS/alfar, VTbe = NF*kT/q,
                 VTbc = NR*kT/q e VA = VAF (sem VAF, VA = 1e30: sem efeito
                 Early); o nó de substrato fica de fora
  M (nível 1)    M ... NMOS|PMOS L=<L-2*LD> W=<W*M> <KP/2> <VTO> <LAMBDA>
                 <GAMMA> <PHI> <LD> (no PMOS, -VTO); sem KP, KP = UO*eox/TOX
                 quando TOX é dado, senão 2e-5; L e W padrão 100u
  X              os elementos do subcircuito, copiados com nós e nomes
                 próprios (subcircuitos dentro de subcircuitos também)
  .tran tstep tstop [tstart [tmax]] [uic]
                 .TRAN tstop tstep TRAP 1 [UIC]; tstart e tmax ficam de
                 fora, com uma nota
  .ac dec|oct|lin n f1 f2
                 .AC <fonte com AC> DEC|OCT|LIN n f1 f2
  .dc .op        .DC e .OP, com os mesmos campos
  .meas .four    .MEAS e .FOUR com as variáveis v(nó), v(a,b), vm(...),
                 vdb(...) e i(fonte V) nos nomes da tradução; medidas MIN,
                 MAX, PP, AVG, RMS, INTEG, TRIG/TARG, WHEN, FIND e PARAM
  .step          .STEP <elemento> LIN, DEC, OCT ou LIST (.step dec e oct:
                 início fim pontos); .step param <p> vira o .STEP do único
                 elemento R, C ou L cujo valor é {p}
  .param, {expressões}
                 avaliados na tradução (+ - * / ^ **, parênteses, sqrt,
                 exp, ln, log, log10, sin, cos, tan, atan, abs, pow, pwr,
                 min, max e pi); parâmetros de .subckt (params:) e de X
  .include, .lib arquivo seção
                 lidos no lugar, com o nome relativo ao arquivo que os cita
  .options TEMP= TNOM=, .temp
                 a temperatura do kT/q dos modelos (27 °C se não dada); com
                 TEMP diferente de TNOM as correntes de saturação não são
                 corrigidas (uma nota diz isso)
  .end           fim do netlist; as linhas depois dele não são lidas
Ficam de fora, cada um com uma nota: as outras opções de .options, .global
(os nós de .global valem em todos os subcircuitos), o bloco .control ...
.endc, .print, .plot, .save, .probe, comandos desconhecidos, parâmetros de
modelo sem equivalente (capacitâncias, resistências do transistor,
temperatura, ruído...), a fase de AC e a magnitude AC diferente de 1 (os
ganhos em dB ficam deslocados de 20*log10(magnitude)).
Não podem ser traduzidos (o netlist termina com a mensagem): fontes B,
linhas de transmissão (T, O, U, Y, P), modelos XSPICE (A), JFET e MESFET
(J, Z), chaves com .model (S, W), E e G com VALUE, TABLE ou LAPLACE, POLY
de mais de uma variável, MOS de nível diferente de 1, .func, .dc TEMP, mais
de uma fonte com AC (ou nenhuma) num netlist com .ac, subcircuitos ou
modelos não definidos, arquivos de .include que não podem ser lidos,
medidas de outros tipos (DERIV...), as variáveis vp, vr, vi e ip, e
.step de um parâmetro usado em mais de um lugar.
Nomes: "0" e "gnd" (maiúsculas ou minúsculas) são a terra; maiúsculas e
minúsculas são iguais, como no SPICE (tudo em minúsculas, menos a letra do
elemento). Nós e elementos com mais de 10 caracteres, e os nomes criados
ao copiar subcircuitos, são trocados por n_1, n_2... e R_1, C_2...; a
lista das trocas fica no começo da tradução, em comentários ("* nó n_3 =
x1.mid"), e nas mensagens, para achar a coluna da tabela de cada nó.

Uso com linha de comando:

  vorn <netlist> [t]
O netlist é analisado assim que a janela principal aparece (um nome sem "."
recebe .net: vorn amp lê amp.net). Se o segundo argumento for exatamente t
(minúsculo), o programa termina depois da análise, com código de saída 0 se
a análise terminou com sucesso e 1 se não (também se foi interrompida,
ou se Sair ou o fechamento da janela a pararam);
nesse caso as mensagens também são escritas na saída padrão. Sem
argumentos, nada é analisado ao iniciar. SIGINT (Ctrl+C) ou SIGTERM
terminam o programa a qualquer momento, sem perguntas, com a linha
"Programa terminado por SIGINT." (ou SIGTERM) e código de saída 130 ou
143; uma análise em andamento para como "Interromper análise", com as
linhas inteiras já gravadas.
Instalado, o VORN aparece no menu do ambiente gráfico, e um netlist (.net)
aberto pelo gerenciador de arquivos é analisado da mesma forma; a tabela é
escrita ao lado do netlist. Os exemplos são instalados em
share/doc/vorn/examples (no pacote Debian, /usr/share/doc/vorn/examples);
copie-os para uma pasta sua antes de analisá-los.

  vorn --batch <netlist> [--set CONTROLE=VALOR]... [--ignore-command]
       [--png ARQUIVO]
Faz uma análise sem abrir janelas e escreve todas as mensagens na saída
padrão. --set muda um controle da janela "Análise" pelo seu nome (por
exemplo --set Etole=1e-8, --set CBUIC=0, --set RGmetodo=2; RGmetodo conta
a partir de 0). Os números de --set são lidos como os do netlist, com
sufixos de escala e unidades: --set Etempo=1m é 0.001 s, --set Epasso=1u
é 1e-6 s, --set Einterno=2k é 2000; outro texto depois do número dá o
aviso do netlist (Aviso: "1x" em Etempo lido como 1.), e um valor sem
número é uso incorreto. Os campos da janela continuam lendo só o número
do começo (1m digitado na janela é 1 s); --ignore-command equivale a "Ignorar linha de comando";
--png salva o gráfico das tensões dos nós num arquivo PNG (num netlist com
.AC, os módulos em dB das tensões dos nós em escala logarítmica de
frequência). As curvas são todas as tensões dos nós da tabela, separadas
das correntes pela mesma regra das unidades do gráfico (veja "Gráficos"):
um nó chamado jout ou j1 também é desenhado. Código de saída: 0 se a análise terminou com sucesso (com .TRAN
e .AC, se as duas terminaram), 1 se não, 2 para uso incorreto (opção ou
controle desconhecido; para um nome de controle desconhecido a mensagem dá
os nomes mais próximos). vorn --help lista todos os controles de --set, com
a legenda da janela "Análise" e o valor padrão.
  Com --png, o gráfico é gravado quando as análises terminaram com sucesso.
Se só medidas (.MEAS, .FOUR) não foram feitas, as tabelas estão inteiras:
o gráfico é gravado do mesmo jeito, a linha "Medidas não feitas: ..." diz
quais faltaram e o código de saída é 1.
  Um netlist sem .TRAN em --batch não espera por "Aplicar": depois de
"Linha de comando não encontrada." a análise no tempo é feita com os
controles da janela como estão, os padrões ou os de --set (tempo final
100e-6 s, passo 1e-7 s, BE, UIC ligado), e a tabela é a de "Salvar tabela no
arquivo:" (teste.tab, na pasta atual, não ao lado do netlist). Um netlist
só com .AC faz só a análise em frequência.
  Cada mensagem chega à saída padrão assim que é escrita, linha a linha.
Quando a saída de erros é um terminal, uma linha de andamento é mostrada
nela (porcentagem, tempo simulado, pontos por segundo e tempo restante),
atualizada até 10 vezes por segundo e apagada no final; fora de um terminal
nada é escrito na saída de erros. Ctrl+C (SIGINT) ou SIGTERM param a
análise como "Interromper análise": a mesma mensagem, linhas inteiras, a
tabela fechada, e código de saída 130 (SIGINT) ou 143 (SIGTERM).
Fora da análise (por exemplo enquanto um netlist é lido de um pipe ou fifo)
o sinal termina o programa da mesma forma, com a linha "Leitura do netlist
... interrompida." ou "Programa terminado por SIGINT." (ou SIGTERM).

  vorn --version
Mostra o nome e a versão do programa (a mesma da primeira linha das
mensagens) e termina com código de saída 0. Instalado, o programa tem também
uma página de manual, em português: man vorn.
  As janelas, o gráfico de --png e as regiões de --stability usam a
biblioteca Qt, que fica num módulo à parte, vorn_windows.so (instalado em
../lib/vorn/modules a partir da pasta do executável; no pacote Debian,
/usr/lib/vorn/modules): uma análise em --batch sem --png não o carrega e
começa mais depressa. Sem o módulo, ou com um arquivo que não é o módulo, o
programa termina antes de qualquer análise com código de saída 1 e a
mensagem "vorn: o módulo das janelas (ARQUIVO) não pôde ser carregado:
MOTIVO" na saída de erros.

Arquivos gravados:

Tudo o que o programa grava é verificado antes de ser dado como gravado.
O netlist salvo pelo editor e as imagens PNG (Ctrl+S nos gráficos, --png)
são escritos primeiro num arquivo temporário na mesma pasta, levados ao
disco e só então postos no lugar do arquivo antigo, com as permissões dele.
Se algo falha (disco cheio, permissão negada, sistema de arquivos somente
leitura...), o arquivo antigo fica como estava, o motivo é mostrado e o
editor mantém as alterações como não salvas.
  Uma tabela de resultados é gravada em blocos; se o disco enche ou um
limite de tamanho de arquivo é atingido, a mensagem "Erro ao gravar a
tabela ..." termina a análise e a tabela fica com as linhas inteiras
gravadas até ali. Enquanto uma análise grava uma tabela, ela fica reservada
(trava consultiva do sistema): uma segunda análise da mesma tabela, neste ou
em outro processo, é recusada logo no início com "Não foi possível criar a
tabela ..." e o motivo, que diz qual processo a está gravando; a tabela da
primeira análise não é tocada. Um caminho de tabela, paleta ou imagem que
existe e não é um arquivo comum (uma pasta, um fifo, um dispositivo) é
recusado. Uma tabela cujo nome é o do próprio netlist é recusada antes de
qualquer gravação, e o gráfico de --png não é gravado por cima do netlist,
da tabela de onde é desenhado nem de outro arquivo que a execução gravou (a
tabela de outra análise ou de um passo, NOME.meas, NOME.four): "Não foi
possível gravar o gráfico em rc.tab. (rc.tab guarda a tabela da análise no
tempo.)", e o programa termina com código 1.
  Antes de cada análise, todo controle numérico da janela "Análise" que a
análise usa é verificado: um valor que não é um número finito, ou fora da
faixa que a análise precisa, é recusado com uma linha que dá o nome do
controle, o seu rótulo, o seu valor e a regra.
)MANUAL";

}  // namespace

// Returns a view of the constant itself, without copying. The characters belong to a string
// literal, so the view stays valid until the program ends and the caller has nothing to free. Line
// feeds are part of the text, including the one after the last sentence. Length is counted in
// bytes: accented letters take more than one byte in UTF-8, so size() is larger than the number of
// characters shown.
std::string_view ManualText() { return kManual; }

// Cuts the manual into lines by repeatedly taking the text up to the next line feed and dropping
// it from a shrinking view. The strings come back in text order, without their line feeds, and
// blank lines are kept as empty strings so that the paragraph spacing survives. For example
// "ab\n\ncd\n" gives "ab", "" and "cd": the line feed that ends the text does not add a fourth,
// empty entry. Each call builds a new vector, so a caller that needs the lines often should keep
// the result.
std::vector<std::string> ManualLines() {
  // Filled strictly from the top of the text down, so entry 0 is the title line of the manual and
  // entry i is its line i + 1. The title comes first, with no blank entry before it, because the
  // literal's text starts right after its opening parenthesis.
  std::vector<std::string> lines;
  // A second view over the same characters, needed because kManual is constexpr and cannot be
  // shortened. Advancing it moves only a pointer and a length, so the text is not copied again for
  // each line and the next call starts from the whole manual.
  std::string_view rest = kManual;
  // The invariant is that rest starts at the beginning of a line that has not been stored yet.
  // Because the text ends with a line feed, removing the last line leaves rest empty and the loop
  // stops here, which is why no empty entry follows the last line. An empty manual would skip the
  // loop and give an empty vector.
  while (!rest.empty()) {
    // The position is relative to the start of rest, not of the manual, so it is also the length
    // of the current line in bytes. It is 0 on a blank line, and npos when no line feed is left.
    // Searching for a single byte is sound in UTF-8 text, since the bytes of an accented letter
    // never have the value of a line feed.
    const size_t end = rest.find('\n');
    // Handles three cases with one expression: a normal line takes the bytes before the line feed,
    // a blank line with end 0 adds an empty string, and npos is cut by substr to whatever remains,
    // so a last line without a line feed would still be stored whole. The string is built in place
    // and owns its bytes. emplace_back matters here: the std::string constructor from a view is
    // explicit, so push_back with the view would not compile.
    lines.emplace_back(rest.substr(0, end));
    // Must come after the line is stored and before the view is advanced. With end equal to npos,
    // end + 1 wraps around to 0, so the next statement would remove nothing and the loop would add
    // the same line until memory ran out. The text as it stands ends with a line feed and leaves
    // through the loop condition instead; this exit serves a text whose last line has none.
    if (end == std::string_view::npos) break;
    // The extra 1 skips the line feed itself. Without it, rest would start with that line feed,
    // the next search would return 0, and the loop would add empty strings without ever moving on.
    // The count stays within the view, as remove_prefix requires: end is a valid index here, so
    // end + 1 is at most the size of rest. With "cd\n", end is 2, three bytes go, and rest becomes
    // empty.
    rest.remove_prefix(end + 1);
  }
  // The strings are independent of the constant and of one another, so the caller may change,
  // reorder or drop them without affecting later calls. Joining them with line feeds gives back
  // the manual text except for its final line feed.
  return lines;
}
