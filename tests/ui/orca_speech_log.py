"""A speech server for Orca that writes what it is given to say to a file,
one utterance a line, as it is given, instead of a synthesiser: the screen
reader test (screen_reader_session.sh) reads the file. Orca loads it by its
module name (the speechServerFactory setting, with this folder on
PYTHONPATH); the file is $ORVESSA_SPEECH_LOG.
"""
import os

from orca import speechserver

_log = None


def _say(text):
    global _log
    if _log is None:
        _log = open(os.environ["ORVESSA_SPEECH_LOG"], "a", buffering=1, encoding="utf-8")
    # One line an utterance: a line break inside one would split it.
    _log.write(" ".join(str(text).split("\n")) + "\n")


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "Speech log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        pass

    def getInfo(self):
        return [self.getFactoryName(), "log"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            _say(text)

    def speakCharacter(self, character, acss=None):
        _say(character)

    def speakKeyEvent(self, event, acss=None):
        _say(event.getKeyName() if hasattr(event, "getKeyName") else event)

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _ in utteranceIterator:
            _say(context.utterance)
