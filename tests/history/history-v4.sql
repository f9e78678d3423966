-- A history file as the fourth version of the program left it: three attempts of one exam whose
-- questions were kept with every attempt, the third of them in UTF-8 and of the module edited
-- (its questions in another order of the file), and an exam running at its first question.

CREATE TABLE attempt ( id INTEGER PRIMARY KEY, module_path BLOB NOT NULL, exam_name TEXT NOT NULL, module_hash TEXT NOT NULL, started_ms INTEGER NOT NULL, ended_ms INTEGER NOT NULL, questions INTEGER NOT NULL, correct INTEGER NOT NULL, percent INTEGER NOT NULL, score_text TEXT NOT NULL, percent_text TEXT NOT NULL, time_limit INTEGER NOT NULL DEFAULT 0, time_taken_ms INTEGER NOT NULL DEFAULT 0, encoding TEXT NOT NULL DEFAULT 'windows-1252', pass_mark INTEGER NOT NULL DEFAULT 0);
CREATE INDEX attempt_newest ON attempt (ended_ms DESC, id DESC);
CREATE INDEX attempt_of_exam ON attempt (exam_name, ended_ms DESC, id DESC);
CREATE TABLE attempt_question ( attempt_id INTEGER NOT NULL REFERENCES attempt (id) ON DELETE CASCADE, position INTEGER NOT NULL, file_question INTEGER NOT NULL, answered_right INTEGER NOT NULL, text TEXT NOT NULL, mode TEXT NOT NULL, exhibit TEXT NOT NULL, explanation TEXT NOT NULL, author TEXT NOT NULL, comment TEXT NOT NULL, later_choices_not_counted INTEGER NOT NULL DEFAULT 0, topic TEXT NOT NULL DEFAULT '', explanation_text TEXT NOT NULL DEFAULT '', exhibit_description TEXT NOT NULL DEFAULT '', PRIMARY KEY (attempt_id, position));
CREATE INDEX attempt_question_verdict ON attempt_question (attempt_id, file_question, answered_right, position);
CREATE TABLE attempt_answer ( attempt_id INTEGER NOT NULL, position INTEGER NOT NULL, slot INTEGER NOT NULL, text TEXT NOT NULL, correct INTEGER NOT NULL, chosen INTEGER NOT NULL, PRIMARY KEY (attempt_id, position, slot), FOREIGN KEY (attempt_id, position)  REFERENCES attempt_question (attempt_id, position) ON DELETE CASCADE) WITHOUT ROWID;
CREATE TABLE journal ( id INTEGER PRIMARY KEY CHECK (id = 1), module_path BLOB NOT NULL, module_hash TEXT NOT NULL, exam_name TEXT NOT NULL, seed INTEGER NOT NULL, started_ms INTEGER NOT NULL, questions INTEGER NOT NULL, current_question INTEGER NOT NULL, time_limit INTEGER NOT NULL DEFAULT 0, elapsed_ms INTEGER NOT NULL DEFAULT 0, marked INTEGER NOT NULL DEFAULT 0, ended_ms INTEGER NOT NULL DEFAULT 0, encoding TEXT NOT NULL DEFAULT 'windows-1252');
CREATE TABLE journal_order ( journal_id INTEGER PRIMARY KEY REFERENCES journal (id) ON DELETE CASCADE, question_numbers BLOB NOT NULL);
CREATE TABLE journal_question ( journal_id INTEGER NOT NULL REFERENCES journal (id) ON DELETE CASCADE, position INTEGER NOT NULL, selection INTEGER NOT NULL, result INTEGER NOT NULL, marked_selection INTEGER, PRIMARY KEY (journal_id, position)) WITHOUT ROWID;
INSERT INTO attempt VALUES (1, CAST('/modules/net.prx' AS BLOB), 'Net Exam', 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 1000000, 1900000, 3, 1, 33,
  'Out of 3 questions chosen, you have correctly answered 1', 'To the nearest percent, you have scored 33%', 20, 880000, 'windows-1252', 70);
INSERT INTO attempt VALUES (2, CAST('/modules/net.prx' AS BLOB), 'Net Exam', 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 2000000, 2500000, 2, 1, 50,
  'Out of 2 questions chosen, you have correctly answered 1', 'To the nearest percent, you have scored 50%', 0, 500000, 'windows-1252', 70);
INSERT INTO attempt VALUES (3, CAST('/modules/net.prx' AS BLOB), 'Net Exam', 'cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc', 3000000, 3100000, 1, 0, 0,
  'Out of 1 questions chosen, you have correctly answered 0', 'To the nearest percent, you have scored 0%', 0, 100000, 'UTF-8', 0);
INSERT INTO attempt_question VALUES (1, 0, 4, 1, 'What routes?', '0', 'net.gif', 'http://www.proctora.example/q4.htm', 'Zoë', '', 0, 'Routing', 'Routers route.', 'Two networks');
INSERT INTO attempt_question VALUES (1, 1, 2, 0, 'Which two switch?', '2', '', '', '', '', 1, '', '', '');
INSERT INTO attempt_question VALUES (1, 2, 5, 0, 'Never reached', '0', '', '', '', '', 0, '', '', '');
INSERT INTO attempt_answer VALUES (1, 0, 0, 'A router', 1, 1);
INSERT INTO attempt_answer VALUES (1, 0, 1, 'A hub', 0, 0);
INSERT INTO attempt_answer VALUES (1, 1, 0, 'A switch', 1, 1);
INSERT INTO attempt_answer VALUES (1, 1, 1, 'A bridge', 1, 0);
INSERT INTO attempt_answer VALUES (1, 1, 2, 'A cable', 0, 1);
INSERT INTO attempt_answer VALUES (1, 2, 0, 'Yes', 1, 0);
INSERT INTO attempt_question VALUES (2, 0, 2, 0, 'Which two switch?', '2', '', '', '', '', 0, '', '', '');
INSERT INTO attempt_question VALUES (2, 1, 4, 1, 'What routes?', '0', 'net.gif', 'http://www.proctora.example/q4.htm', 'Zoë', '', 0, 'Routing', 'Routers route.', 'Two networks');
INSERT INTO attempt_answer VALUES (2, 0, 0, 'A switch', 1, 0);
INSERT INTO attempt_answer VALUES (2, 0, 1, 'A bridge', 1, 1);
INSERT INTO attempt_answer VALUES (2, 0, 2, 'A cable', 0, 1);
INSERT INTO attempt_answer VALUES (2, 1, 0, 'A router', 1, 1);
INSERT INTO attempt_answer VALUES (2, 1, 1, 'A hub', 0, 0);
INSERT INTO attempt_question VALUES (3, 0, 1, 0, 'Which two switch?', '2', '', '', '', '', 0, '', 'Коммутаторы.', '');
INSERT INTO attempt_answer VALUES (3, 0, 0, 'A switch', 1, 1);
INSERT INTO attempt_answer VALUES (3, 0, 1, 'A bridge', 1, 0);
INSERT INTO attempt_answer VALUES (3, 0, 2, 'A cable', 0, 0);
INSERT INTO journal VALUES (1, CAST('/modules/net.prx' AS BLOB), 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'Net Exam', 9, 4000000, 2, 0, 0, 1000, 0, 0, 'windows-1252');
INSERT INTO journal_order VALUES (1, X'0400000002000000');
INSERT INTO journal_question VALUES (1, 0, 1, 1, 1);
PRAGMA user_version = 4;
